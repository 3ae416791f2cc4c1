// The logo "Lullaway" in hollow block letters, and the credit line split into two halves that
// each hold every other character, so that put together with Xor they show the whole line.
#include "app/title_images.h"

#include <string>

#include "app/images.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

namespace {

// Every letter stands on the baseline; capitals and ascenders reach the top, the rest the
// x-height. Bars are 10 pixels thick: the contour lines on their two sides lie 10 apart.
constexpr int Top = 20;
constexpr int XHeight = 60;
constexpr int Base = 110;
constexpr int Dark = 8;    // edges facing up or left
constexpr int Light = 15;  // edges facing down or right, drawn last so shared corners end light

void line(int x1, int y1, int x2, int y2, int colour) { drawLine(x1, y1, x2, y2, colour); }

// A letter of one upright bar: its whole outline is one box, its right and bottom sides lit.
void bar(int x) {
    drawBox(x, Top, x + 10, Base, Dark);
    line(x + 10, Top, x + 10, Base, Light);
    line(x, Base, x + 10, Base, Light);
}

// A capital L: the stem and the foot along the baseline.
void letterL(int x) {
    line(x, Top, x + 10, Top, Dark);                 // top of the stem
    line(x, Top, x, Base, Dark);                     // its left side
    line(x + 10, Base - 10, x + 50, Base - 10, Dark);  // top of the foot
    line(x + 10, Top, x + 10, Base - 10, Light);     // right side of the stem
    line(x + 50, Base - 10, x + 50, Base, Light);    // end of the foot
    line(x, Base, x + 50, Base, Light);              // bottom
}

// A u: two stems joined along the baseline. Its inner dark edges are the logo's one pen run.
void letterU(int x) {
    line(x, XHeight, x + 10, XHeight, Dark);  // top of the left stem
    line(x, XHeight, x, Base, Dark);          // its left side
    // The right stem's top, its inner side and the top of the bottom bar, in one go.
    plotPoint(x + 50, XHeight, Dark);
    drawPath("l10 d40 l30");
    line(x + 10, XHeight, x + 10, Base - 10, Light);  // inner side of the left stem
    line(x + 50, XHeight, x + 50, Base, Light);       // right side
    line(x, Base, x + 50, Base, Light);               // bottom
}

// An a: a top bar, a stem on the right, and a closed bowl at the bottom left.
void letterA(int x) {
    line(x, XHeight, x + 50, XHeight, Dark);            // top
    line(x, XHeight, x, XHeight + 10, Dark);            // left end of the top bar
    line(x, XHeight + 20, x + 40, XHeight + 20, Dark);  // top of the bowl
    line(x + 40, XHeight + 10, x + 40, XHeight + 20, Dark);  // the stem between bar and bowl
    line(x, XHeight + 20, x, Base, Dark);               // left side of the bowl
    drawBox(x + 10, XHeight + 30, x + 40, Base - 10, Dark);  // the bowl's hole
    line(x, XHeight + 10, x + 40, XHeight + 10, Light);  // underside of the top bar
    line(x + 50, XHeight, x + 50, Base, Light);          // right side
    line(x, Base, x + 50, Base, Light);                  // bottom
    line(x + 10, XHeight + 30, x + 40, XHeight + 30, Light);  // the hole's top
    line(x + 10, XHeight + 30, x + 10, Base - 10, Light);     // the hole's left side
}

// A w: three stems on a bottom bar, the middle one shorter.
void letterW(int x) {
    const int middle = XHeight + 20;  // top of the middle stem
    line(x, XHeight, x + 10, XHeight, Dark);
    line(x, XHeight, x, Base, Dark);
    line(x + 10, Base - 10, x + 20, Base - 10, Dark);
    line(x + 20, middle, x + 20, Base - 10, Dark);
    line(x + 20, middle, x + 30, middle, Dark);
    line(x + 30, Base - 10, x + 40, Base - 10, Dark);
    line(x + 40, XHeight, x + 40, Base - 10, Dark);
    line(x + 40, XHeight, x + 50, XHeight, Dark);
    line(x + 10, XHeight, x + 10, Base - 10, Light);
    line(x + 30, middle, x + 30, Base - 10, Light);
    line(x + 50, XHeight, x + 50, Base, Light);
    line(x, Base, x + 50, Base, Light);
}

// A y, raised so that its tail ends on the baseline: a cup from the top down to the x-height
// and a little below, the right stem going on down, and the tail running back left along the
// baseline.
void letterY(int x) {
    const int cup = XHeight;        // top of the bar that closes the cup
    const int tail = Base - 10;     // top of the tail
    line(x, Top, x + 10, Top, Dark);                 // top of the left arm
    line(x, Top, x, cup + 10, Dark);                 // its left side
    line(x + 10, cup, x + 40, cup, Dark);            // inside of the cup
    line(x + 40, Top, x + 40, cup, Dark);            // inner side of the right arm
    line(x + 40, Top, x + 50, Top, Dark);            // top of the right arm
    line(x + 40, cup + 10, x + 40, tail, Dark);      // left side of the stem below the cup
    line(x, tail, x + 40, tail, Dark);               // top of the tail
    line(x, tail, x, Base, Dark);                    // end of the tail
    line(x + 10, Top, x + 10, cup, Light);           // inner side of the left arm
    line(x, cup + 10, x + 40, cup + 10, Light);      // underside of the cup
    line(x + 50, Top, x + 50, Base, Light);          // right side
    line(x, Base, x + 50, Base, Light);              // bottom
}

// The letters left to right: cells 50 wide (10 for a single bar), 10 apart, from x = 105.
void drawLogo() {
    letterL(105);
    letterU(165);
    bar(225);
    bar(245);
    letterA(265);
    letterW(325);
    letterA(385);
    letterY(445);
}

// Every other character of the credit line, from `first`, with blanks between.
std::string creditHalf(std::size_t first) {
    std::string half(creditLine.size(), ' ');
    for (std::size_t i = first; i < creditLine.size(); i += 2) half[i] = creditLine[i];
    return half;
}

}  // namespace

void buildTitleImages() {
    drawLogo();
    logoImage = captureImage(105, 20, 535, 110);
    clearPage();

    // The rectangle is 13 rows high: the bottom row of the text cells is left out.
    setTextColor(14);
    printText(creditHalf(0), Ending::Line);
    creditHalfA = captureImage(0, 0, 300, 12);
    clearPage();
    printText(creditHalf(1), Ending::Line);
    creditHalfB = captureImage(0, 0, 300, 12);
    clearPage();
}

}  // namespace app
