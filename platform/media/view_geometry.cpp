#include "platform/media/view_geometry.h"

#include <algorithm>

namespace platform::media {

Area openingSize(int usableWidth, int usableHeight, int scale) {
    constexpr int StepWidth = AspectWidth / 2, StepHeight = AspectHeight / 2;
    const int fits = std::max(2, std::min(usableWidth / StepWidth, usableHeight / StepHeight));
    const int steps = scale > 0 ? std::min(2 * scale, fits) : fits;
    return {0, 0, steps * StepWidth, steps * StepHeight};
}

Area letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    // Widest 4:3 area whose height fits; if that is too wide, the tallest whose width fits.
    int w = outputHeight * AspectWidth / AspectHeight;
    int h = outputHeight;
    if (w > outputWidth) {
        w = outputWidth;
        h = outputWidth * AspectHeight / AspectWidth;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace platform::media
