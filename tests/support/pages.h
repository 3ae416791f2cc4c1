// Pages drawn by a test to compare with the game's: a blank screen to draw on, the game's random
// sequence read on its own copy, and a comparison that says where two pages differ. Shared by the
// game's and the app's tests of what the screens show.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "platform/machine/random_sequence.h"
#include "platform/machine/screen.h"
#include "platform/platform.h"

namespace testsupport {

using platform::Page;
using platform::Screen;

inline Screen blankScreen() {
    Screen screen;
    screen.setScreenPages(0, 0);
    return screen;
}

// The game's random sequence as start-up seeds it from the clock reading, read on its own copy.
class RandomValues {
public:
    explicit RandomValues(double seed) { sequence_.seed(seed); }
    float next() { return sequence_.next(); }
    void skip(int n) {
        for (int i = 0; i < n; ++i) next();
    }

private:
    platform::RandomSequence sequence_;
};

// Prints `text` at a text cell in a colour, as the game's printText does (no line break after).
inline void printAt(Screen& screen, int row, int column, int colour, std::string_view text) {
    screen.setTextColor(colour);
    screen.moveTextCursor(row, column);
    screen.printText(text, platform::Ending::Semicolon);
}

// Whether two pages agree within (x1, y1)-(x2, y2); on a difference, how many pixels and where.
inline ::testing::AssertionResult samePixels(const Page& got, const Page& expected, int x1, int y1, int x2, int y2) {
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * platform::ScreenWidth + x;
            if (got[i] == expected[i]) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::size_t i = static_cast<std::size_t>(firstY) * platform::ScreenWidth + firstX;
    return ::testing::AssertionFailure() << differing << " pixels differ within (" << x1 << ", " << y1 << ")-(" << x2
                                         << ", " << y2 << "), first at (" << firstX << ", " << firstY << "): got colour "
                                         << int{got[i]} << ", expected " << int{expected[i]};
}

inline ::testing::AssertionResult samePage(const Page& got, const Page& expected) {
    return samePixels(got, expected, 0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1);
}

// The quit question as it shows on page 1, drawn here.
inline Page quitQuestionPage() {
    Screen screen = blankScreen();
    printAt(screen, 10, 15, 15, "Do you really want to quit this game of ");
    printAt(screen, 10, 55, 10, "Lullaway");
    printAt(screen, 10, 63, 15, " ?");
    return screen.page(0);
}

}  // namespace testsupport
