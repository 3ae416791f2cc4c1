// What of a page is redrawn: the few rectangles a page's drawing lies in, merged when they come
// close, never more than the capacity, and always covering every pixel written.
#include "platform/machine/dirty_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/machine/screen.h"

namespace platform {
namespace {

std::vector<PixelRect> rectsOf(const DirtyArea& area) { return {area.begin(), area.end()}; }

bool covers(const DirtyArea& area, const PixelRect& r) {
    for (const PixelRect& d : area)
        if (d.x1 <= r.x1 && d.y1 <= r.y1 && d.x2 >= r.x2 && d.y2 >= r.y2) return true;
    return false;
}

TEST(DirtyArea, KeepsDistantRectanglesApartAndMergesCloseOnes) {
    struct Case {
        const char* name;
        std::vector<PixelRect> drawn;
        std::vector<PixelRect> expected;
    };
    const std::vector<Case> cases = {
        {"the time and the ball", {{0, 0, 7, 13}, {8, 0, 15, 13}, {300, 170, 319, 189}, {303, 174, 322, 193}},
         {{0, 0, 15, 13}, {300, 170, 322, 193}}},
        {"a gap of eight pixels merges, nine does not", {{0, 0, 9, 9}, {18, 0, 27, 9}, {0, 100, 9, 109}, {19, 100, 28, 109}},
         {{0, 0, 27, 9}, {0, 100, 9, 109}, {19, 100, 28, 109}}},
        // The third joins the first two, which then lie together in one.
        {"a bridge merges both sides", {{0, 0, 9, 9}, {40, 0, 49, 9}, {12, 0, 37, 9}}, {{0, 0, 49, 9}}},
        {"empty rectangles are nothing", {{5, 5, 4, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtyArea area;
        for (const PixelRect& r : c.drawn) area.include(r);
        auto got = rectsOf(area);
        auto want = c.expected;
        auto order = [](const PixelRect& a, const PixelRect& b) { return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1; };
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want);
    }
}

TEST(DirtyArea, WhenFullTheCheapestMergeTakesTheNextAndAllIsStillCovered) {
    DirtyArea area;
    std::vector<PixelRect> drawn;
    // A grid of small squares far apart: more than the capacity.
    for (int i = 0; i < 20; ++i) {
        const PixelRect r{(i % 5) * 120, (i / 5) * 80, (i % 5) * 120 + 3, (i / 5) * 80 + 3};
        drawn.push_back(r);
        area.include(r);
        ASSERT_LE(area.size(), DirtyArea::Capacity);
        for (const PixelRect& d : drawn) EXPECT_TRUE(covers(area, d)) << i;
    }
    EXPECT_EQ(area.size(), DirtyArea::Capacity);
    // No two of the rectangles overlap.
    const auto rects = rectsOf(area);
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& a = rects[i];
            const PixelRect& b = rects[j];
            EXPECT_FALSE(a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2) << i << " " << j;
        }
    EXPECT_EQ(area.bounds(), (PixelRect{0, 0, 483, 243}));
}

TEST(DirtyArea, APlayTickRedrawsTheTimeAndTheBallOnly) {
    Screen screen;
    screen.setScreenPages(0, 0);
    screen.takeDirtyArea(0);
    screen.moveTextCursor(1, 1);
    screen.printText("Time:", Ending::Semicolon);
    screen.printNumber(80, Ending::Line);
    Image ball{20, 20, std::vector<std::uint8_t>(400, 4)};
    screen.putImage(300, 170, ball, RasterOp::Xor);
    screen.putImage(304, 173, ball, RasterOp::Xor);
    const DirtyArea dirty = screen.takeDirtyArea(0);
    EXPECT_EQ(dirty.size(), 2u);
    long redrawn = 0;
    for (const PixelRect& r : dirty) redrawn += r.area();
    EXPECT_LT(redrawn, 2000);                       // rather than the 64,000 around both
    EXPECT_TRUE(screen.takeDirtyArea(0).empty());  // taken
}

}  // namespace
}  // namespace platform
