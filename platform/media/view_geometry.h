// Where the 640 × 350 page goes in the window: the page is shown at 4:3, as on the monitors this
// mode was made for (350 rows stretched to the height of 480), letterboxed in whatever size the
// window has. Pure arithmetic, shared by every picture the game makes of its page.
#pragma once

#include "platform/machine/pixel_rect.h"

namespace platform::media {

inline constexpr int AspectWidth = 640;   // the page's shape on its monitor: 4:3
inline constexpr int AspectHeight = 480;

// A place in a picture by its corner and size; empty when w or h is not positive. The same
// pixels as a PixelRect (corners included), so two areas are united as pixel rectangles are.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;

    PixelRect corners() const { return w > 0 && h > 0 ? PixelRect{x, y, x + w - 1, y + h - 1} : PixelRect{}; }
    static Area of(const PixelRect& r) { return r.empty() ? Area{} : Area{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1}; }
    // Grows to the smallest area that holds both.
    void include(const Area& other) {
        PixelRect both = corners();
        both.include(other.corners());
        *this = of(both);
    }
};

// The window's size when it opens, in steps of half of 640 × 480: the largest that fits the
// usable desktop (960 × 720 on a 1366 × 768 screen), or `scale` × 640 × 480 when asked (scale
// > 0) and there is room for it; never smaller than 640 × 480.
Area openingSize(int usableWidth, int usableHeight, int scale = 0);

// The largest 4:3 area centred in an output of this size (black bars fill the rest).
Area letterbox(int outputWidth, int outputHeight);

}  // namespace platform::media
