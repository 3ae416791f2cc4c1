#include "platform/media/icon_art.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/screen.h"

namespace platform::media {

namespace {

constexpr int BallColour = 4;   // red
constexpr int FrameColour = 1;  // blue, the frame of the first levels
constexpr int StarColour = 15;  // bright white
constexpr int BallSize = 20;    // page pixels each way
// A page pixel on the 4:3 monitor is 480/350 times as tall as it is wide.
constexpr double Stretch = 480.0 / 350.0;
// The ball's height as a share of the playfield tile's inside.
constexpr double BallShare = 0.56;

// Stars as shares of the playfield's inside, clear of the ball in the middle; the first four
// at 128 pixels, all of them above.
struct Star {
    double x, y;
};
constexpr Star Stars[] = {{0.14, 0.16}, {0.82, 0.24}, {0.22, 0.78}, {0.88, 0.70}, {0.58, 0.08},
                          {0.10, 0.50}, {0.70, 0.90}, {0.40, 0.92}, {0.92, 0.46}, {0.32, 0.30}};

// The whole number nearest to `value` that is even when `even`, odd otherwise: a part of that
// parity sits exactly in the middle of a span of the same parity.
int nearestWithParity(double value, bool even) {
    const int below = static_cast<int>(std::floor(value));
    const int candidate = (below % 2 == 0) == even ? below : below + 1;
    const int other = candidate == below ? below + 2 : below - 1;
    return std::abs(value - candidate) <= std::abs(value - other) ? candidate : other;
}

std::uint32_t opaque(int colour) { return 0xFF000000u | egaPalette[colour & 15]; }

void fill(std::vector<std::uint32_t>& pixels, int size, int x, int y, int w, int h, std::uint32_t colour) {
    for (int row = std::max(0, y); row < std::min(size, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(size, x + w); ++column) pixels[row * size + column] = colour;
}

}  // namespace

Image iconBall() {
    Image ball{BallSize, BallSize, std::vector<std::uint8_t>(BallSize * BallSize, BallColour)};
    for (const int at : {0, BallSize - 1, BallSize * (BallSize - 1), BallSize * BallSize - 1}) ball.pixels[at] = 0;
    return ball;
}

IconLayout iconLayout(int size) {
    IconLayout layout;
    layout.margin = size / 32;
    const int tile = size - 2 * layout.margin;
    layout.frame = std::max(1, static_cast<int>(std::lround(tile / 16.0)));
    const int field = tile - 2 * layout.frame;
    const bool even = field % 2 == 0;
    layout.ballHeight = std::max(2, nearestWithParity(field * BallShare, even));
    layout.ballWidth = std::max(1, nearestWithParity(layout.ballHeight / Stretch, even));
    if (layout.ballWidth >= 10) {
        layout.notchWidth = std::max(1, static_cast<int>(std::lround(layout.ballWidth / double(BallSize))));
        layout.notchHeight = std::max(1, static_cast<int>(std::lround(layout.ballHeight / double(BallSize))));
    }
    if (size >= 128) {
        layout.starWidth = std::max(1, field / 100);
        layout.starHeight = std::max(1, static_cast<int>(std::lround(layout.starWidth * Stretch)));
    }
    return layout;
}

std::vector<std::uint32_t> drawIcon(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0u);
    if (size <= 0) return pixels;
    const IconLayout l = iconLayout(size);
    const int tile = size - 2 * l.margin;
    fill(pixels, size, l.margin, l.margin, tile, tile, opaque(FrameColour));
    const int fieldAt = l.margin + l.frame;
    const int field = tile - 2 * l.frame;
    fill(pixels, size, fieldAt, fieldAt, field, field, opaque(0));

    if (l.starWidth > 0) {
        const int count = size >= 256 ? static_cast<int>(std::size(Stars)) : 4;
        for (int i = 0; i < count; ++i) {
            const int x = fieldAt + static_cast<int>(Stars[i].x * (field - l.starWidth));
            const int y = fieldAt + static_cast<int>(Stars[i].y * (field - l.starHeight));
            fill(pixels, size, x, y, l.starWidth, l.starHeight, opaque(StarColour));
        }
    }

    // The ball in the middle, its corners back to the field's black as the game's Xor leaves them.
    const int x = fieldAt + (field - l.ballWidth) / 2;
    const int y = fieldAt + (field - l.ballHeight) / 2;
    fill(pixels, size, x, y, l.ballWidth, l.ballHeight, opaque(BallColour));
    if (l.notchWidth > 0) {
        for (const int cx : {x, x + l.ballWidth - l.notchWidth})
            for (const int cy : {y, y + l.ballHeight - l.notchHeight})
                fill(pixels, size, cx, cy, l.notchWidth, l.notchHeight, opaque(0));
    }
    return pixels;
}

}  // namespace platform::media
