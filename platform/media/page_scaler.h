// Turns the 640 × 350 page into the pixels of the window's 4:3 view: the page is enlarged by a
// whole factor with nearest-neighbour (the smallest factor that reaches the view) and that image
// is brought to the view's size with linear filtering, so every page pixel keeps an even size
// with at most one blended row or column at its edge. Only the view pixels that a changed page
// rectangle reaches are written. Pure computation, shared by the window and every other picture of the page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/screen.h"
#include "platform/media/view_geometry.h"

namespace platform::media {

class PageScaler {
public:
    // Colours as 0xXXRRGGBB; `opaque` is or-ed into every pixel written (an alpha byte).
    explicit PageScaler(const std::array<std::uint32_t, 16>& palette, std::uint32_t opaque = 0);

    // The view's size in pixels.
    void resize(int width, int height);
    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    // The view pixels whose value depends on page pixels in `changed`.
    Area reach(const PixelRect& changed) const;
    // Writes the view pixels of reach(changed) from `page` into `view` (pitch in pixels, pixel
    // (0, 0) of the view at view[0]); returns that area.
    Area draw(const Page& page, const PixelRect& changed, std::uint32_t* view, int pitch) const;

private:
    // A view pixel's two neighbouring page pixels along one axis and the second one's weight
    // out of 256 (0 when both are the same page pixel).
    struct Tap {
        int first = 0, second = 0;
        int weight = 0;
    };
    static std::vector<Tap> taps(int viewSize, int pageSize);
    static void range(const std::vector<Tap>& taps, int low, int high, int& from, int& to);

    std::array<std::uint32_t, 16> palette_;
    std::uint32_t opaque_;
    std::vector<Tap> columns_, rows_;
};

}  // namespace platform::media
