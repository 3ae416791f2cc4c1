// What of a page has been written since it was last shown: a few rectangles rather than one, so
// that the time in the corner and the ball in the middle are redrawn without everything between
// them. Rectangles that touch or lie close together are merged. Kept by the screen for each
// page; read by the window when it presents.
#pragma once

#include <array>
#include <cstddef>

#include "platform/machine/pixel_rect.h"

namespace platform {

class DirtyArea {
public:
    static constexpr std::size_t Capacity = 8;
    // Rectangles with at most this many pixels between them are merged: a row of text cells
    // becomes one.
    static constexpr int Gap = 8;

    void include(const PixelRect& area);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    // The rectangles, none overlapping or close to another.
    const PixelRect* begin() const { return rects_.data(); }
    const PixelRect* end() const { return rects_.data() + count_; }
    std::size_t size() const { return count_; }
    // The one rectangle around all of them.
    PixelRect bounds() const;

private:
    void remove(std::size_t i);

    std::array<PixelRect, Capacity> rects_{};
    std::size_t count_ = 0;
};

}  // namespace platform
