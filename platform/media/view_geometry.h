// Where the 640 × 350 page goes in the window: the page is shown at 4:3, as on the monitors this
// mode was made for (350 rows stretched to the height of 480), letterboxed in whatever size the
// window has. Pure arithmetic, shared by every picture the game makes of its page.
#pragma once

namespace platform::media {

inline constexpr int AspectWidth = 640;   // the page's shape on its monitor: 4:3
inline constexpr int AspectHeight = 480;

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};

// The largest whole multiple of 640 × 480 that fits the usable desktop; at least 1.
int openingScale(int usableWidth, int usableHeight);

// The largest 4:3 area centred in an output of this size (black bars fill the rest).
Area letterbox(int outputWidth, int outputHeight);

}  // namespace platform::media
