#include "platform/media/view_geometry.h"

#include <algorithm>

namespace platform::media {

int openingScale(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth / AspectWidth, usableHeight / AspectHeight));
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
