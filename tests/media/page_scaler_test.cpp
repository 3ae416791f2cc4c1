// Where the page goes in the window and how it is enlarged: the opening size, the letterbox, even
// rows and columns with at most one blended line between page pixels, and a redraw of a changed
// rectangle that gives exactly what a full redraw gives.
#include "platform/media/page_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/media/view_geometry.h"

namespace {

using platform::Page;
using platform::PixelRect;
using platform::ScreenHeight;
using platform::ScreenWidth;
using platform::media::Area;
using platform::media::letterbox;
using platform::media::openingSize;
using platform::media::PageScaler;

TEST(VideoGeometry, OpensAtTheLargestHalfStepOf640By480ThatFitsOrTheScaleAsked) {
    struct Case { int w, h, scale, openW, openH; };
    for (const Case c : {Case{1920, 1040, 0, 1280, 960}, Case{1366, 768, 0, 960, 720}, Case{1366, 741, 0, 960, 720},
                         Case{1280, 960, 0, 1280, 960}, Case{1279, 960, 0, 960, 720}, Case{1280, 959, 0, 960, 720},
                         Case{959, 2000, 0, 640, 480}, Case{3840, 2160, 0, 2880, 2160}, Case{800, 400, 0, 640, 480},
                         // Asked for: whole steps, no larger than the desktop's room.
                         Case{1920, 1040, 1, 640, 480}, Case{1366, 768, 2, 960, 720}, Case{800, 400, 3, 640, 480},
                         Case{3840, 2160, 16, 2880, 2160}}) {
        EXPECT_EQ(openingSize(c.w, c.h, c.scale), (Area{0, 0, c.openW, c.openH})) << c.w << "x" << c.h << " scale " << c.scale;
    }
}

TEST(VideoGeometry, LetterboxesAt4To3InTheMiddle) {
    EXPECT_EQ(letterbox(1280, 960), (Area{0, 0, 1280, 960}));
    EXPECT_EQ(letterbox(1920, 1080), (Area{240, 0, 1440, 1080}));
    EXPECT_EQ(letterbox(1000, 1000), (Area{0, 125, 1000, 750}));
    EXPECT_EQ(letterbox(0, 480), Area{});
}

std::unique_ptr<Page> randomPage(unsigned seed) {
    auto page = std::make_unique<Page>();
    std::mt19937 random(seed);
    for (auto& p : *page) p = static_cast<std::uint8_t>(random() % 16);
    return page;
}

// The palette as grey levels 0, 17, … 255, so a blend shows as a level between two others.
std::array<std::uint32_t, 16> greys() {
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t i = 0; i < 16; ++i) palette[i] = (i * 17) * 0x010101u;
    return palette;
}

struct View {
    PageScaler scaler;
    std::vector<std::uint32_t> pixels;
    View(int w, int h) : scaler(greys()) {
        scaler.resize(w, h);
        pixels.assign(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
    }
    void draw(const Page& page, const PixelRect& rect) { scaler.draw(page, rect, pixels.data(), scaler.width()); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * scaler.width() + x]; }
};

constexpr PixelRect WholePage{0, 0, ScreenWidth - 1, ScreenHeight - 1};

TEST(PageScaler, EveryPagePixelKeepsAnEvenSizeWithAtMostOneBlendedLineAtEachEdge) {
    // One white page line on black at a time: in the view it is a run of pure white lines, the
    // same length for every page line give or take one, with at most one grey line on either side.
    for (auto [w, h] : {std::pair{1280, 960}, {640, 480}, {1440, 1080}, {1000, 750}}) {
        for (bool rows : {true, false}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << (rows ? " rows" : " columns"));
            View view(w, h);
            std::set<int> pureLengths;
            for (int line : {0, 1, 2, 3, 100, 173, 174, 175, 300, 338, 339, 349}) {
                auto page = std::make_unique<Page>();
                for (int y = 0; y < ScreenHeight; ++y)
                    for (int x = 0; x < ScreenWidth; ++x) (*page)[y * ScreenWidth + x] = (rows ? y : x) == line ? 15 : 0;
                view.draw(*page, WholePage);
                std::string shape;  // one letter per view line: Black, Grey or White
                for (int i = 0; i < (rows ? h : w); ++i) {
                    const std::uint32_t v = rows ? view.at(w / 2, i) : view.at(i, h / 2);
                    shape += v == 0 ? 'B' : v == 0xFFFFFF ? 'W' : 'G';
                }
                const auto first = shape.find_first_not_of('B'), last = shape.find_last_not_of('B');
                ASSERT_NE(first, std::string::npos) << "line " << line << " vanished";
                // The lit view lines: a grey line at most at either end, pure white between.
                std::string lit = shape.substr(first, last - first + 1);
                if (lit.size() > 1 && lit.front() == 'G') lit.erase(0, 1);
                if (lit.size() > 1 && lit.back() == 'G') lit.pop_back();
                const auto white = std::count(lit.begin(), lit.end(), 'W');
                EXPECT_TRUE(white == static_cast<long>(lit.size()) || lit == "G") << "line " << line << ": " << shape.substr(first, last - first + 1);
                if (line != 0 && line != (rows ? ScreenHeight : ScreenWidth) - 1) pureLengths.insert(static_cast<int>(white));
            }
            EXPECT_LE(*pureLengths.rbegin() - *pureLengths.begin(), 1);
        }
    }
}

TEST(PageScaler, RedrawingAChangedRectangleGivesWhatAFullRedrawGives) {
    struct Case { int w, h; PixelRect changed; };
    for (const Case c : {Case{1280, 960, {300, 170, 324, 194}}, Case{1000, 750, {0, 0, 60, 13}},
                         Case{640, 480, {629, 339, 639, 349}}, Case{1440, 1080, {17, 200, 17, 200}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        auto before = randomPage(1);
        auto after = std::make_unique<Page>(*before);
        auto changes = randomPage(2);
        for (int y = c.changed.y1; y <= c.changed.y2; ++y)
            for (int x = c.changed.x1; x <= c.changed.x2; ++x) (*after)[y * ScreenWidth + x] = (*changes)[y * ScreenWidth + x];

        View incremental(c.w, c.h), full(c.w, c.h);
        incremental.draw(*before, WholePage);
        incremental.draw(*after, c.changed);
        full.draw(*after, WholePage);
        EXPECT_EQ(incremental.pixels, full.pixels);
        // And only a small neighbourhood of the change was written.
        const Area reach = incremental.scaler.reach(c.changed);
        EXPECT_LT(reach.w, (c.changed.x2 - c.changed.x1 + 3) * c.w / ScreenWidth + 2);
        EXPECT_LT(reach.h, (c.changed.y2 - c.changed.y1 + 3) * c.h / ScreenHeight + 2);
    }
}

TEST(PageScaler, WritesEveryViewPixelOnAFullRedrawAndNothingForNoChange) {
    View view(1000, 750);
    auto page = randomPage(3);
    EXPECT_EQ(view.scaler.reach(PixelRect{}), Area{});
    view.draw(*page, PixelRect{});
    EXPECT_EQ(std::count(view.pixels.begin(), view.pixels.end(), 0xDEADBEEF), static_cast<long>(view.pixels.size()));
    view.draw(*page, WholePage);
    EXPECT_EQ(view.scaler.reach(WholePage), (Area{0, 0, 1000, 750}));
    EXPECT_EQ(std::count(view.pixels.begin(), view.pixels.end(), 0xDEADBEEF), 0);
}

}  // namespace
