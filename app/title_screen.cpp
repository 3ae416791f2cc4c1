#include "app/title_screen.h"

#include "app/images.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

namespace {

void drawStarfield() {
    scatterTitleStars(randomUnit, [](float x, float y, int colour) { plotPoint(x, y, colour); });
}

// Three copies put with Or, each one pixel further down and left, thicken the letters' lower
// left sides; the stars stay visible through the logo's background.
void drawLogo() {
    for (int j = 1; j <= 3; ++j) putImage(105 - j, 35 + j, logoImage, RasterOp::Or);
}

// The two halves move towards each other, 6 pixels a step, put with Xor and taken away again
// by a second put; at the end they lie on top of each other and show the whole line.
void slideCredit() {
    for (int t = 1; t <= 150; t += 6) {
        putImage(t + 30, creditY, creditHalfA, RasterOp::Xor);
        putImage(332 - t, creditY, creditHalfB, RasterOp::Xor);
        busyPause(30);
        putImage(t + 30, creditY, creditHalfA, RasterOp::Xor);
        putImage(332 - t, creditY, creditHalfB, RasterOp::Xor);
    }
    putImage(creditX, creditY, creditHalfA, RasterOp::Xor);
    putImage(creditX, creditY, creditHalfB, RasterOp::Xor);
}

void printPrompts() {
    setTextColor(15);
    for (const PromptLine& line : promptLines) {
        moveTextCursor(line.row, line.column);
        printText(line.text, Ending::Line);
    }
    setTextColor(10);
    for (const PromptLine& line : promptLines) {
        moveTextCursor(line.row, line.nameColumn);
        printText("Lullaway", Ending::Line);
    }
    setTextColor(15);
}

}  // namespace

void drawTitleScreen() {
    // After the quit question this brings page 0 back to the front.
    setScreenPages(0, 0);
    clearPage();
    drawStarfield();
    drawLogo();
    slideCredit();
    printPrompts();
}

}  // namespace app
