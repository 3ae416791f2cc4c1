// The software display on its own: mode entry and pages, rounding and clipping, lines, boxes,
// paths, capture and put with each raster operation, text cells, endings, zones and scrolling,
// caller faults, and the dirty rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "platform/machine/font_cp437.h"
#include "platform/machine/screen.h"

namespace platform {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// A screen in the graphics mode, page 0 drawn and shown.
struct ScreenTest : ::testing::Test {
    // The first page selection enters graphics mode and clears both pages, so a test starts with
    // an empty page 0, text colour 15 and the last point at (320, 175).
    ScreenTest() { screen.setScreenPages(0, 0); }

    // Reads the active page, not the shown one. After switching pages, a test that wants the other
    // page must name it through screen.pixel.
    std::uint8_t at(int x, int y) const { return screen.pixel(screen.activePage(), x, y); }

    // Every pixel of the active page that is not 0.
    Pixels lit() const {
        // The set holds positions without colours, and a pixel drawn in colour 0 looks the same as
        // one never drawn. Tests that care about the colour must ask at() as well.
        Pixels found;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (at(x, y) != 0) found.insert({x, y});
        return found;
    }

    // Whether the text cell at (row, column) shows character c in `colour` on 0, whole.
    ::testing::AssertionResult cellShows(int row, int column, unsigned char c, int colour) const {
        // Rows and columns count from 1 and a cell is 8 by 14 pixels, so cell (3, 5) has its top
        // left pixel at (32, 28).
        const int left = 8 * (column - 1), top = 14 * (row - 1);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                // A glyph row is one byte with its leftmost pixel in the high bit, so x = 0 tests
                // 0x80 and x = 7 tests 0x01. Pixels outside the glyph must be 0, which also
                // catches a cell drawn without its background.
                const int want = (fontCp437[c][y] & (0x80 >> x)) ? colour : 0;
                if (at(left + x, top + y) != want)
                    return ::testing::AssertionFailure() << "cell (" << row << ", " << column << ") pixel (" << x
                                                         << ", " << y << ") is " << int{at(left + x, top + y)};
            }
        return ::testing::AssertionSuccess();
    }

    Screen screen;
};

TEST(ScreenMode, FirstSetScreenPagesClearsBothPagesAndLaterOnesDoNot) {
    Screen screen;
    // Set before the mode is entered, so that the 15 read below can only come from the reset at
    // mode entry.
    screen.setTextColor(3);
    screen.setScreenPages(0, 1);
    EXPECT_TRUE(screen.modeEntered());
    EXPECT_EQ(screen.textColor(), 15);
    EXPECT_EQ(screen.lastX(), 320);
    EXPECT_EQ(screen.lastY(), 175);

    screen.plotPoint(1, 1, 9);
    // Moves page 0's cursor away from (1, 1). Page 1 must not see this, and page 0 must still have
    // it after the round trip.
    screen.moveTextCursor(5, 6);
    screen.setScreenPages(1, 1);
    EXPECT_EQ(screen.cursorRow(), 1);  // page 1's own cursor
    screen.plotPoint(2, 2, 10);
    // The text colour belongs to the screen, not to a page: set while page 1 is active, it is
    // still 4 on page 0.
    screen.setTextColor(4);
    screen.setScreenPages(0, 0);

    EXPECT_EQ(screen.pixel(0, 1, 1), 9);
    EXPECT_EQ(screen.pixel(1, 2, 2), 10);
    EXPECT_EQ(screen.pixel(0, 2, 2), 0);
    EXPECT_EQ(screen.textColor(), 4);
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 6);
}

TEST_F(ScreenTest, ClearPageClearsOnlyTheActivePageAndResetsItsState) {
    screen.setScreenPages(1, 0);
    // A mark on the other page, which has to survive the clearing of page 0.
    screen.plotPoint(7, 7, 5);
    screen.setScreenPages(0, 0);
    screen.fillBox(0, 0, 20, 20, 3);
    screen.setTextColor(12);
    screen.moveTextCursor(9, 9);
    screen.clearPage();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(screen.pixel(1, 7, 7), 5);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // Clearing sets the drawing colour to the text colour, 12, and not to the 3 that the box left
    // behind.
    EXPECT_EQ(screen.drawingColor(), 12);
    EXPECT_EQ(screen.lastX(), 320);
    EXPECT_EQ(screen.lastY(), 175);
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, 0},
                                            {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
    for (auto [value, rounded] : cases) EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

TEST_F(ScreenTest, PointsRoundTheirCoordinatesAndSkipThoseOffTheScreen) {
    EXPECT_EQ(screen.plotPoint(10.5, 3.5, 7), 1);
    // Halves go to the even neighbour, so 10.5 falls to 10 while 3.5 rises to 4.
    EXPECT_EQ(at(10, 4), 7);
    EXPECT_EQ(screen.plotPoint(640, 10, 7), 0);   // a star at x = 640 is not drawn
    EXPECT_EQ(screen.plotPoint(639.5, 10, 7), 0);  // rounds to 640
    EXPECT_EQ(screen.plotPoint(5, -1, 7), 0);
    EXPECT_EQ(screen.plotPoint(639.4, 349.5, 7), 0);  // 349.5 rounds to 350
    EXPECT_EQ(lit(), (Pixels{{10, 4}}));
    // 10.4 rounds to 10 and hits the plotted pixel. Erasing is drawing in colour 0, which
    // therefore stays behind as the drawing colour.
    screen.erasePoint(10.4, 4);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(screen.drawingColor(), 0);
}

TEST_F(ScreenTest, LinesIncludeBothEndsAndRoundTiesAlikeFromEitherEnd) {
    screen.drawLine(0, 0, 4, 1, 2);
    // The exact heights at x = 1, 2 and 3 are 0.25, 0.5 and 0.75. The tie at x = 2 goes to the
    // smaller coordinate, 0.
    const Pixels gentle{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}};
    EXPECT_EQ(lit(), gentle);
    screen.clearPage();
    // A walk that broke ties by its own direction would put x = 2 on row 1 here, and a line
    // redrawn backwards in colour 0 would leave pixels behind.
    screen.drawLine(4, 1, 0, 0, 2);
    EXPECT_EQ(lit(), gentle);

    screen.clearPage();
    screen.drawLine(10, 10, 12, 15, 2);  // steep: one pixel per row
    EXPECT_EQ(lit(), (Pixels{{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}, {12, 15}}));

    screen.clearPage();
    // A line whose ends coincide is one pixel, not none.
    EXPECT_EQ(screen.drawLine(5, 5, 5, 5, 2), 1);
    EXPECT_EQ(lit(), (Pixels{{5, 5}}));
}

// The pixels of a line by its definition: one per position along the longer axis, the other
// coordinate the exact one rounded to the nearest pixel, ties to the smaller; only those on the screen.
Pixels lineByDefinition(long x1, long y1, long x2, long y2) {
    // An exact diagonal counts as running along x; the choice makes no difference there, since
    // both coordinates change by one at every step.
    const bool alongX = std::labs(x2 - x1) >= std::labs(y2 - y1);
    // From here on m is the coordinate along the longer axis and n the other, so one loop serves
    // gentle and steep lines.
    const long m1 = alongX ? x1 : y1, m2 = alongX ? x2 : y2, n1 = alongX ? y1 : x1, n2 = alongX ? y2 : x2;
    const long span = std::labs(m2 - m1), direction = m2 >= m1 ? 1 : -1;
    Pixels pixels;
    for (long i = 0; i <= span; ++i) {
        const long m = m1 + direction * i;
        if (m < 0 || m >= (alongX ? ScreenWidth : ScreenHeight)) continue;
        // n = n1 + i (n2 - n1) / span, rounded with ties down: ceil((2 n span - span) / (2 span)).
        long n = n1;
        // A span of 0 means both ends are the same point. n stays n1 and the division by zero is
        // avoided.
        if (span > 0) {
            // Whole numbers keep ties exact. For the line (0, 0) to (4, 1), span is 4 and d is 8:
            // at i = 2 twice is 0 and n is 7 / 8 = 0, at i = 3 twice is 2 and n is 9 / 8 = 1.
            const long twice = 2 * (n1 * span + i * (n2 - n1)) - span, d = 2 * span;
            // Integer division cuts towards zero, which is already the ceiling for a negative
            // value, so only the non-negative branch adds d - 1. With d = 8, -9 gives -1 and 9
            // gives 2.
            n = twice >= 0 ? (twice + d - 1) / d : -((-twice) / d);
        }
        const long x = alongX ? m : n, y = alongX ? n : m;
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) pixels.insert({int(x), int(y)});
    }
    return pixels;
}

TEST_F(ScreenTest, LinesCoverThePixelsOfTheirDefinitionFromEitherEnd) {
    // Many of these lines start or end far outside the screen. Clipping must keep the slope and
    // rounding of the whole line: starting afresh from a rounded point on the border could shift
    // the visible pixels.
    const std::array<long, 4> lines[] = {
        {0, 0, 639, 349},     {639, 0, 0, 349},  {-100, -37, 700, 400}, {320, -1000, 321, 2000},
        {5, 5, 5, 300},       {600, 10, 700, 11}, {10, 340, -50, 360},  {100, 100, 37, 350},
        {-100000, 5, 100000, 6}, {3, 7, 9, 10},  {700, -5, -60, 300},
    };
    for (const auto& l : lines) {
        const Pixels expected = lineByDefinition(l[0], l[1], l[2], l[3]);
        screen.clearPage();
        // The return value counts the pixels that landed on the screen, not the length of the
        // line.
        EXPECT_EQ(screen.drawLine(l[0], l[1], l[2], l[3], 9), int(expected.size()));
        EXPECT_EQ(lit(), expected) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        screen.clearPage();
        screen.drawLine(l[2], l[3], l[0], l[1], 9);
        EXPECT_EQ(lit(), expected) << "backwards " << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
    }
}

TEST_F(ScreenTest, LinesAreClippedToTheScreen) {
    // The line has 641 positions, from 0 to 640, and the last one is off the screen.
    EXPECT_EQ(screen.drawLine(0, 5, 640, 5, 14), 640);
    EXPECT_EQ(screen.drawLine(0, -1, 640, -1, 14), 0);
    EXPECT_EQ(screen.drawLine(0, 350, 640, 350, 14), 0);
    // The last point is the end as the caller gave it, even when it is off the screen and nothing
    // was drawn.
    EXPECT_EQ(screen.lastX(), 640);
    EXPECT_EQ(screen.lastY(), 350);

    screen.clearPage();
    EXPECT_EQ(screen.drawLine(-10, -10, 10, 10, 1), 11);  // the part from (0, 0) to (10, 10)
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(10, 10), 1);

    screen.clearPage();
    // These ends do not fit a 32-bit int, and a pixel by pixel walk would take two million million
    // steps, so the line has to be cut to the screen before it is walked.
    EXPECT_EQ(screen.drawLine(-1e12, 100, 1e12, 100, 1), 640);  // far ends, no long walk
    EXPECT_EQ(at(0, 100), 1);
    EXPECT_EQ(at(639, 100), 1);
}

TEST_F(ScreenTest, BoxesDrawTheirEdgesOrFillLimitedToTheScreen) {
    // The corners come in reverse order. The outline is 4 by 3 pixels: two rows of 4 and two side
    // pixels, with the corners counted once.
    EXPECT_EQ(screen.drawBox(13, 12, 10, 10, 6), 10);
    EXPECT_EQ(lit(), (Pixels{{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {13, 11}, {10, 12}, {11, 12},
                             {12, 12}, {13, 12}}));
    // The last point is the second corner as passed, (10, 10), not the lower right one.
    EXPECT_EQ(screen.lastX(), 10);
    EXPECT_EQ(screen.lastY(), 10);

    // The right and bottom edges of this box lie off the screen.
    screen.clearPage();
    // What remains is the top row of 640 pixels and the left column of 350, which share (0, 0).
    EXPECT_EQ(screen.drawBox(0, 0, 640, 350, 6), 640 + 349);
    EXPECT_EQ(at(639, 0), 6);
    EXPECT_EQ(at(0, 349), 6);
    // Clipping does not pull the missing edges in to the border, so the bottom right pixel stays
    // blank.
    EXPECT_EQ(at(639, 349), 0);

    EXPECT_EQ(screen.fillBox(0, 0, 640, 350, 3), ScreenWidth * ScreenHeight);
    EXPECT_EQ(lit().size(), std::size_t{ScreenWidth * ScreenHeight});
    EXPECT_EQ(at(639, 349), 3);

    screen.clearPage();
    // Both corners are included: 629 - 9 + 1 = 621 columns and 339 - 24 + 1 = 316 rows.
    EXPECT_EQ(screen.fillBox(629, 339, 9, 24, 4), 621 * 316);
    EXPECT_EQ(at(9, 24), 4);
    EXPECT_EQ(at(629, 339), 4);
    EXPECT_EQ(at(8, 24), 0);
    EXPECT_EQ(at(629, 340), 0);
    // The rows overlap the screen but the columns do not, so nothing is filled.
    EXPECT_EQ(screen.fillBox(-50, -50, -1, 100, 4), 0);
}

TEST_F(ScreenTest, PathDrawsFromTheLastPointInTheDrawingColour) {
    // The point supplies both the start of the path and its colour.
    screen.plotPoint(355, 20, 8);
    // The path goes left to x = 345, down to y = 60, left to x = 305 and down to y = 110.
    screen.drawPath("l10 d40 l40 d50");
    EXPECT_EQ(screen.lastX(), 305);
    EXPECT_EQ(screen.lastY(), 110);
    Pixels expected;
    // Neighbouring segments share their corner pixel; the set keeps it once.
    for (int x = 345; x <= 355; ++x) expected.insert({x, 20});
    for (int y = 20; y <= 60; ++y) expected.insert({345, y});
    for (int x = 305; x <= 345; ++x) expected.insert({x, 60});
    for (int y = 60; y <= 110; ++y) expected.insert({305, y});
    EXPECT_EQ(lit(), expected);
    for (auto [x, y] : expected) EXPECT_EQ(at(x, y), 8);

    // Either case, blanks anywhere.
    screen.clearPage();
    screen.plotPoint(100, 100, 2);
    // Blanks may even split a number: "1 0" is read as 10, so the path ends at (100 - 10, 100 +
    // 5).
    screen.drawPath(" L 1 0D5 ");
    EXPECT_EQ(screen.lastX(), 90);
    EXPECT_EQ(screen.lastY(), 105);
    EXPECT_EQ(at(90, 105), 2);
}

TEST_F(ScreenTest, EachOperationLeavesTheDrawingColourAndLastPointAsItShould) {
    struct Step {
        const char* what;
        std::function<void()> run;
        int colour;
        double lastX, lastY;
    };
    // Declared outside the steps because the capture step fills it and the put step after it uses
    // it.
    Image image;
    // The steps share one screen and run in this order, so an expected value may come from an
    // earlier step: clearPage gets its 11 from setTextColor. Points are kept unrounded, as the
    // 3.25 and 4.75 show, and printing text moves neither the colour nor the last point.
    const Step steps[] = {
        {"plotPoint", [&] { screen.plotPoint(3.25, 4.75, 9); }, 9, 3.25, 4.75},
        {"drawLine", [&] { screen.drawLine(1, 2, 30, 40, 5); }, 5, 30, 40},
        {"captureImage", [&] { image = screen.captureImage(10, 12, 2, 3); }, 5, 2, 3},
        {"putImage", [&] { screen.putImage(50, 60, image, RasterOp::Xor); }, 5, 50, 60},
        {"text", [&] { screen.printText("hi", Ending::Line); }, 5, 50, 60},
        {"setTextColor", [&] { screen.setTextColor(11); }, 5, 50, 60},
        {"drawBox", [&] { screen.drawBox(1, 1, 7, 8, 13); }, 13, 7, 8},
        {"fillBox", [&] { screen.fillBox(1, 1, 6, 2, 1); }, 1, 6, 2},
        {"erasePoint", [&] { screen.erasePoint(8, 9); }, 0, 8, 9},
        {"clearPage", [&] { screen.clearPage(); }, 11, 320, 175},
        {"setScreenPages", [&] { screen.setScreenPages(1, 0); }, 11, 320, 175},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(screen.drawingColor(), step.colour) << step.what;
        EXPECT_EQ(screen.lastX(), step.lastX) << step.what;
        EXPECT_EQ(screen.lastY(), step.lastY) << step.what;
    }
}

TEST_F(ScreenTest, CaptureTakesTheRectangleWithBothCornersInAnyOrder) {
    screen.plotPoint(2, 3, 4);
    screen.plotPoint(4, 4, 7);
    // The corners span x 2 to 4 and y 3 to 4. Pixels are stored row by row from the top left, so
    // (2, 3) is the first of the six and (4, 4) the last.
    const Image image = screen.captureImage(4, 4, 2, 3);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{4, 0, 0, 0, 0, 7}));

    const Image whole = screen.captureImage(0, 0, 639, 349);
    EXPECT_EQ(whole.pixels.size(), std::size_t{ScreenWidth * ScreenHeight});
}

TEST_F(ScreenTest, PutCombinesColourNumbersWithEachRasterOp) {
    const Image image{4, 1, {0, 5, 10, 15}};  // 0000 0101 1010 1111 over page colour 6 (0110)
    const struct {
        RasterOp op;
        std::array<int, 4> result;
    } cases[] = {
        {RasterOp::Or, {6, 7, 14, 15}},    {RasterOp::And, {0, 4, 2, 6}},     {RasterOp::Xor, {6, 3, 12, 9}},
        {RasterOp::Pset, {0, 5, 10, 15}},  {RasterOp::Preset, {15, 10, 5, 0}},
    };
    for (const auto& c : cases) {
        // Painted again for each operation, since the put before it has changed the pixels it
        // combines with.
        screen.fillBox(0, 0, 10, 10, 6);
        // The count covers the whole image, including pixels whose colour does not change, such as
        // 15 And 6, which is still 6.
        EXPECT_EQ(screen.putImage(3, 2, image, c.op), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(at(3 + i, 2), c.result[i]) << "op " << int(c.op) << " pixel " << i;
        EXPECT_EQ(at(2, 2), 6);
        EXPECT_EQ(at(7, 2), 6);
    }
}

TEST_F(ScreenTest, PuttingWithXorTwiceLeavesThePageAsItWas) {
    // Lines in varying colours give the second put a mixed background, so that a put which merely
    // blanked the area would be noticed.
    for (int i = 0; i < 40; ++i) screen.drawLine(i * 7, 0, 300 - i * 3, 200, i % 16);
    screen.fillBox(0, 0, 19, 19, 4);
    const Image ball = screen.captureImage(0, 0, 19, 19);
    // A copy by value, because the page itself changes under the puts that follow.
    const Page before = screen.page(0);
    // The image is 20 pixels square, so it covers columns 620 to 639 and rows 330 to 349, the last
    // that fit.
    screen.putImage(620, 330, ball, RasterOp::Xor);  // touching the right and bottom edges
    screen.putImage(100, 50, ball, RasterOp::Xor);
    EXPECT_NE(screen.page(0), before);
    screen.putImage(100, 50, ball, RasterOp::Xor);
    screen.putImage(620, 330, ball, RasterOp::Xor);
    EXPECT_EQ(screen.page(0), before);
}

TEST_F(ScreenTest, CallerFaultsThrow) {
    const Image two{2, 2, {1, 2, 3, 4}};
    // Three pixels for a 2 by 2 image: the size of the pixel data has to agree with width times
    // height.
    const Image broken{2, 2, {1, 2, 3}};
    const std::pair<const char*, std::function<void()>> faults[] = {
        {"text colour 16", [&] { screen.setTextColor(16); }},
        {"text colour -1", [&] { screen.setTextColor(-1); }},
        {"row 0", [&] { screen.moveTextCursor(0, 1); }},
        {"row 26", [&] { screen.moveTextCursor(26, 1); }},
        {"column 0", [&] { screen.moveTextCursor(1, 0); }},
        {"column 81", [&] { screen.moveTextCursor(1, 81); }},
        {"page 2", [&] { screen.setScreenPages(2, 0); }},
        {"shown page -1", [&] { screen.setScreenPages(0, -1); }},
        {"drawing colour 16", [&] { screen.plotPoint(1, 1, 16); }},
        {"line colour -1", [&] { screen.drawLine(1, 1, 2, 2, -1); }},
        {"capture past the right", [&] { screen.captureImage(630, 0, 640, 5); }},
        {"capture above the top", [&] { screen.captureImage(0, -1, 5, 5); }},
        {"put past the right", [&] { screen.putImage(639, 0, two, RasterOp::Pset); }},
        {"put past the bottom", [&] { screen.putImage(0, 348.6, two, RasterOp::Pset); }},
        {"put left of the screen", [&] { screen.putImage(-1, 0, two, RasterOp::Xor); }},
        {"put a malformed image", [&] { screen.putImage(0, 0, broken, RasterOp::Xor); }},
        {"put an empty image", [&] { screen.putImage(0, 0, Image{}, RasterOp::Xor); }},
        {"path with another command", [&] { screen.drawPath("l10 u5"); }},
        {"coordinate not a number", [&] { screen.plotPoint(std::nan(""), 1, 1); }},
    };
    // Points, lines and boxes off the screen are simply clipped, but an image that does not lie
    // wholly on it is a fault, both for capture and for put.
    for (const auto& [what, run] : faults) EXPECT_THROW(run(), IllegalFunctionCall) << what;
    // The rows needed are 348 and 349. In the faulty call above, 348.6 rounds to 349 and the
    // second row would be 350.
    EXPECT_NO_THROW(screen.putImage(638, 348.5, two, RasterOp::Pset));  // 348.5 rounds to 348: it fits
}

TEST_F(ScreenTest, TextCellsAreDrawnWholeInTheTextColour) {
    // On a page of colour 9 a cell shows correctly only if printing also writes the 0 pixels
    // around the glyph.
    screen.fillBox(0, 0, 639, 349, 9);
    screen.setTextColor(14);
    screen.moveTextCursor(3, 5);
    EXPECT_EQ(screen.printText("A ", Ending::Semicolon), 2);
    EXPECT_TRUE(cellShows(3, 5, 'A', 14));
    EXPECT_TRUE(cellShows(3, 6, ' ', 14));  // a blank erases its cell
    EXPECT_EQ(at(8 * 6, 14 * 2), 9);         // the next cell is untouched
    EXPECT_EQ(screen.cursorColumn(), 7);
}

TEST_F(ScreenTest, ANumberAfterALabelFollowsItDirectly) {
    screen.moveTextCursor(1, 65);
    screen.printText("Score:", Ending::Semicolon);
    screen.printNumber(0, Ending::Semicolon);
    // "Score:" fills columns 65 to 70. The number is printed as " 0 ", with a blank in place of
    // the sign and one after the digit, so it takes columns 71 to 73.
    EXPECT_TRUE(cellShows(1, 71, ' ', 15));
    EXPECT_TRUE(cellShows(1, 72, '0', 15));
    EXPECT_EQ(screen.cursorColumn(), 74);
}

TEST_F(ScreenTest, ACommaMovesOnToTheNextPrintZone) {
    screen.moveTextCursor(10, 35);
    screen.printText("Level ", Ending::Comma);
    // Print zones are 14 columns wide and start at 1, 15, 29, 43 and 57. The label ends in column
    // 40, so the next start is 43; the digit then stands in 44, after the blank for the sign.
    EXPECT_EQ(screen.cursorColumn(), 43);
    screen.printNumber(1, Ending::Line);
    EXPECT_TRUE(cellShows(10, 44, '1', 15));

    screen.moveTextCursor(12, 35);
    screen.printText("Time ", Ending::Comma);
    EXPECT_EQ(screen.cursorColumn(), 43);
    screen.printNumber(80, Ending::Line);
    EXPECT_TRUE(cellShows(12, 44, '8', 15));
    EXPECT_TRUE(cellShows(12, 45, '0', 15));

    // From each column, where a comma leaves the cursor; from column 57 on it ends the row.
    const struct {
        // From column 30 the next zone starts at 1 + 14 * 3 = 43. After 57 it would be 71, which
        // leaves just ten columns, so the comma goes to the next row instead.
        int from, row, column;
    } zones[] = {{1, 5, 15}, {14, 5, 15}, {15, 5, 29}, {30, 5, 43}, {43, 5, 57}, {56, 5, 57},
                 {57, 6, 1}, {70, 6, 1},  {80, 6, 1}};
    for (const auto& z : zones) {
        screen.moveTextCursor(5, z.from);
        // An empty text writes no cells, so the movement comes from the comma alone.
        screen.printText("", Ending::Comma);
        EXPECT_EQ(screen.cursorRow(), z.row) << "from " << z.from;
        EXPECT_EQ(screen.cursorColumn(), z.column) << "from " << z.from;
    }
}

TEST_F(ScreenTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
    screen.moveTextCursor(2, 75);
    screen.printText("abcdefg", Ending::Semicolon);  // 7 > 81 - 75
    EXPECT_TRUE(cellShows(3, 1, 'a', 15));
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 8);

    screen.moveTextCursor(5, 75);
    screen.printText("abcdef", Ending::Semicolon);  // fits exactly
    EXPECT_TRUE(cellShows(5, 80, 'f', 15));
    // Column 80 is taken, so even one character goes to the next row.
    screen.printText("g", Ending::Semicolon);  // does not fit any more
    EXPECT_TRUE(cellShows(6, 1, 'g', 15));

    // From column 1 a long item wraps after column 80 instead.
    screen.moveTextCursor(8, 1);
    screen.printText(std::string(80, 'x') + "yz", Ending::Semicolon);
    EXPECT_TRUE(cellShows(8, 80, 'x', 15));
    EXPECT_TRUE(cellShows(9, 1, 'y', 15));
    EXPECT_EQ(screen.cursorRow(), 9);
    // Of the 82 characters 80 fill row 8 and two go to row 9, which leaves the cursor in column 3.
    EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST_F(ScreenTest, ALineEndOnTheLastRowsScrollsRowsOneToTwentyFour) {
    // Text row r painted in colour r mod 16, so moved rows can be told apart.
    auto paintRows = [&] {
        // Neighbouring rows always differ in colour. Row 24 gets 8 and row 25 gets 9, so clearing
        // the one and wrongly moving the other would both show.
        for (int row = 1; row <= 25; ++row) screen.fillBox(0, 14 * (row - 1), 639, 14 * row - 1, row % 16);
    };
    // A line end on row 25 has the same outcome as one on row 24: one scroll, with the cursor on
    // row 24.
    for (int from : {24, 25}) {
        paintRows();
        screen.moveTextCursor(from, 10);
        screen.printText("", Ending::Line);
        EXPECT_EQ(screen.cursorRow(), 24) << "from row " << from;
        EXPECT_EQ(screen.cursorColumn(), 1);
        // Each row now has the colour of the row below it; row 23, for example, shows row 24's 8.
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(at(100, 14 * (row - 1) + 5), (row + 1) % 16) << row;
        EXPECT_EQ(at(100, 14 * 23), 0);        // row 24 cleared
        // Together with the pixel before it, this samples the first and last pixel rows of text
        // row 24, 322 and 335.
        EXPECT_EQ(at(639, 14 * 24 - 1), 0);
        EXPECT_EQ(at(100, 14 * 24), 25 % 16);  // row 25 stays
    }

    // Below row 23 a line end just moves down.
    screen.moveTextCursor(23, 3);
    screen.printText("", Ending::Line);
    EXPECT_EQ(screen.cursorRow(), 24);
}

TEST_F(ScreenTest, DirtyRectanglesAndVisibleChangesFollowEachPage) {
    // Taking a rectangle also resets it. Both pages are emptied first so that marks from the setup
    // do not widen the ones measured below.
    screen.takeDirty(0);
    screen.takeDirty(1);
    // The counter is compared with this starting value, so changes counted during the setup do not
    // matter.
    const std::uint64_t before = screen.visibleChanges();

    screen.plotPoint(5, 7, 1);
    screen.drawLine(20, 3, 10, 30, 1);
    // One rectangle encloses both drawings: the left edge comes from the point at x = 5, the other
    // three from the line.
    const PixelRect dirty = screen.takeDirty(0);
    EXPECT_EQ(dirty.x1, 5);
    EXPECT_EQ(dirty.y1, 3);
    EXPECT_EQ(dirty.x2, 20);
    EXPECT_EQ(dirty.y2, 30);
    EXPECT_TRUE(screen.takeDirty(0).empty());
    // The counter rises once per drawing call, not once per pixel.
    EXPECT_EQ(screen.visibleChanges(), before + 2);

    // Drawing on the hidden page changes nothing shown; showing it does.
    screen.setScreenPages(1, 0);
    // Page 1 is active but hidden, and its cursor is still at (1, 1), so the dirty area is that
    // cell: columns 0 to 7, rows 0 to 13.
    screen.printText("x", Ending::Semicolon);
    screen.plotPoint(700, 7, 1);  // off the screen: nothing written
    EXPECT_EQ(screen.visibleChanges(), before + 2);
    const PixelRect cell = screen.takeDirty(1);
    EXPECT_EQ(cell.x2, 7);
    EXPECT_EQ(cell.y2, 13);
    // Drawing on page 1 was not counted while it was hidden; showing the page counts as one
    // change, however much was drawn on it.
    screen.setScreenPages(1, 1);
    EXPECT_EQ(screen.visibleChanges(), before + 3);
    EXPECT_EQ(screen.takeDirty(1).x2, ScreenWidth - 1);  // shown afresh, whole
    // Choosing the pages already in use is not a change, so the counter stays where it is.
    screen.setScreenPages(1, 1);
    EXPECT_EQ(screen.visibleChanges(), before + 3);
}

}  // namespace
}  // namespace platform
