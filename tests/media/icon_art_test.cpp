// The icon at every size the desktop asks for: the ball in the middle of a blue-framed black
// tile, taller than wide as the game shows it, every pixel one of the game's colours (nothing
// blended, so small sizes stay crisp), its corners cut from 32 pixels up, stars from 128 up.
#include "platform/media/icon_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/machine/screen.h"

namespace {

using platform::media::drawIcon;
using platform::media::iconLayout;

constexpr std::uint32_t See = 0;
std::uint32_t ega(int colour) { return 0xFF000000u | platform::egaPalette[colour]; }

TEST(IconArt, EachSizeIsTheBallCentredOnAFramedTileInTheGamesOwnColours) {
    for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint32_t> icon = drawIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size));
        auto at = [&](int x, int y) { return icon[y * size + x]; };
        const auto l = iconLayout(size);

        const std::set<std::uint32_t> allowed{See, ega(0), ega(1), ega(4), ega(15)};
        for (const std::uint32_t pixel : icon) ASSERT_TRUE(allowed.contains(pixel)) << std::hex << pixel;

        // The see-through edge, the frame, then the field.
        EXPECT_EQ(l.margin > 0, size >= 32);
        if (l.margin > 0) {
            EXPECT_EQ(at(0, 0), See);
        }
        EXPECT_EQ(at(l.margin, size / 2), ega(1));
        EXPECT_EQ(at(size - 1 - l.margin, size / 2), ega(1));
        EXPECT_EQ(at(size / 2, l.margin + l.frame - 1), ega(1));
        EXPECT_EQ(at(l.margin + l.frame, l.margin + l.frame), ega(0));

        // The ball: red in the middle, as far from the frame on each side, and as tall for its
        // width as a square of the 640 x 350 page on a 4:3 monitor (480/350, 1.37), give or take
        // the pixel that centring it costs.
        int left = size, right = -1, top = size, bottom = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (at(x, y) == ega(4)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(right - left + 1, l.ballWidth);
        EXPECT_EQ(bottom - top + 1, l.ballHeight);
        EXPECT_EQ(left, size - 1 - right);
        EXPECT_EQ(top, size - 1 - bottom);
        const double ratio = double(l.ballHeight) / l.ballWidth;
        EXPECT_NEAR(ratio, 480.0 / 350.0, 2.0 / l.ballWidth + 0.02);
        EXPECT_GE(left - (l.margin + l.frame), l.ballWidth / 2) << "a margin round the ball";
        EXPECT_EQ(at(size / 2, size / 2), ega(4));

        // Its corners cut as the game's are, once there are pixels enough.
        EXPECT_EQ(at(left, top) == ega(0), size >= 32);
        EXPECT_EQ(at(right, bottom) == ega(0), size >= 32);
        EXPECT_EQ(std::count(icon.begin(), icon.end(), ega(15)) > 0, size >= 128);
    }
}

TEST(IconArt, TheBallIsTheGamesSprite) {
    const platform::Image ball = platform::media::iconBall();
    ASSERT_EQ(ball.width, 20);
    ASSERT_EQ(ball.height, 20);
    EXPECT_EQ(std::count(ball.pixels.begin(), ball.pixels.end(), 4), 396);
    for (const int corner : {0, 19, 380, 399}) EXPECT_EQ(ball.pixels[corner], 0);
}

}  // namespace
