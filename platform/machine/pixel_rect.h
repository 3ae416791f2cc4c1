// A rectangle of pixels on a page, corners included: what a drawing operation wrote, what a
// present must redraw. Used by the screen, its dirty areas and the presenters.
#pragma once

#include <algorithm>

namespace platform {

// Empty when x1 > x2 or y1 > y2.
struct PixelRect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool empty() const { return x1 > x2 || y1 > y2; }
    long area() const { return empty() ? 0 : static_cast<long>(x2 - x1 + 1) * (y2 - y1 + 1); }
    void include(int x, int y) { include(PixelRect{x, y, x, y}); }
    void include(const PixelRect& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        x1 = std::min(x1, other.x1), x2 = std::max(x2, other.x2);
        y1 = std::min(y1, other.y1), y2 = std::max(y2, other.y2);
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace platform
