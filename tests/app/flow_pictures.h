// The pictures that the flow tests expect, drawn here on a scratch display of their own from the
// texts and places that the game's screens are made of: the title screen with the stars the
// title's own starfield puts there from the random values, and the quit question's page. Also
// comparisons of pages.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/images.h"
#include "app/title_images.h"
#include "app/title_screen.h"
#include "platform/machine/screen.h"
#include "support/pages.h"
#include "flow_driver.h"

namespace flowtest {

using platform::Page;
using platform::Screen;
using testsupport::blankScreen;
using testsupport::printAt;
using testsupport::quitQuestionPage;
using testsupport::samePage;
using testsupport::samePixels;

// The 300 stars of the title screen, the next 600 values of `random`.
inline void drawTitleStars(Screen& screen, RandomValues& random) {
    app::scatterTitleStars([&] { return random.next(); },
                           [&](float x, float y, int colour) { screen.plotPoint(x, y, colour); });
}

inline void drawTitleLogo(Screen& screen) {
    for (auto [x, y] : {std::pair{104, 36}, {103, 37}, {102, 38}}) screen.putImage(x, y, app::logoImage, platform::RasterOp::Or);
}

// Each prompt line as white and green pieces, the blanks between them included.
inline void drawPrompts(Screen& screen) {
    printAt(screen, 19, 21, 15, "Press the Space Bar to begin ");
    printAt(screen, 19, 50, 10, "Lullaway");
    printAt(screen, 19, 58, 15, "...");
    printAt(screen, 21, 19, 15, "Press Enter to see the ");
    printAt(screen, 21, 42, 10, "Lullaway");
    printAt(screen, 21, 50, 15, " score board.");
    printAt(screen, 23, 25, 15, "Press Esc to Exit from ");
    printAt(screen, 23, 48, 10, "Lullaway");
    printAt(screen, 23, 56, 15, ".");
}

// The credit line printed whole in one go, in its 301 × 13 rectangle.
inline platform::Image wholeCreditLine() {
    Screen scratch = blankScreen();
    printAt(scratch, 1, 1, 14, app::creditLine);
    return scratch.captureImage(0, 0, 300, 12);
}

// The title screen as the menu leaves it when the marker runs, with the marker at `marker`
// (none: taken away), its stars drawn from `random`.
inline Page titleScreen(RandomValues& random, std::optional<std::pair<int, int>> marker) {
    Screen screen = blankScreen();
    drawTitleStars(screen, random);
    drawTitleLogo(screen);
    screen.putImage(181, 200, wholeCreditLine(), platform::RasterOp::Xor);
    drawPrompts(screen);
    if (marker) screen.putImage(marker->first, marker->second, app::markerSprite, platform::RasterOp::Xor);
    return screen.page(0);
}

// Page 1 while the quit question waits: the question alone, the name in green.
}  // namespace flowtest
