// The view's pixels in the planes the video encoders take, converted only within an area (the
// rest of the planes is kept): 4:2:0 Y'CbCr in BT.709's limited range for H.264, and planar
// G, B, R for lossless VP9. Used by the FFmpeg encoder.
#pragma once

#include <cstdint>

#include "platform/media/view_geometry.h"

namespace platform::video {

struct Planes {
    std::uint8_t* data[3];
    int pitch[3];
};

// The view is width × height pixels of 0x00RRGGBB; width and height are even. The area is
// widened to even edges, since each chroma sample covers 2 × 2 pixels.
void toYuv420(const std::uint32_t* view, int width, int height, media::Area area, const Planes& planes);

// G into plane 0, B into plane 1, R into plane 2, as FFmpeg's GBRP has them.
void toGbr(const std::uint32_t* view, int width, media::Area area, const Planes& planes);

}  // namespace platform::video
