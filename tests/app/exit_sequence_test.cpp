// The exit sequence: the title screen taken apart down to the stars and the logo with the
// author line alone, then the sweep that leaves no pixel lit, then the end of the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/exit_sequence.h"
#include "flow_driver.h"
#include "flow_pictures.h"

namespace flowtest {
namespace {

int litPixels(const Page& page) {
    return static_cast<int>(std::count_if(page.begin(), page.end(), [](std::uint8_t c) { return c != 0; }));
}

TEST(ExitSequence, LeavesTheAuthorLineAloneThenSweepsEveryPixelBlackAndEnds) {
    Nanos escReadAt = -1;
    Page duringPause{};
    bool pauseSeen = false, yellowSeen = false;
    int litBefore = -1, litNow = -1;  // at the last two paces

    Driver driver;
    driver.nextKey = keyList({k(keys::Esc)});
    driver.onRead = [&](Machine& m, int) { escReadAt = m.now(); };
    driver.onPace = [&](Machine& m) {
        if (escReadAt < 0) return;
        const Page& page = m.screen().page(0);
        // 1000 counts of pause, the author line, and well into the 5000 counts after it.
        if (!pauseSeen && m.now() >= escReadAt + 3000 * Ms) {
            duringPause = page;
            pauseSeen = true;
        }
        if (!yellowSeen) yellowSeen = std::find(page.begin(), page.end(), 14) != page.end();
        litBefore = litNow;
        litNow = litPixels(page);
    };
    const DrivenRun run = runDriven(driver, 60000);
    EXPECT_EQ(run.result.programStatus, 0);
    ASSERT_TRUE(pauseSeen);

    // Stars (those under the prompt lines went with them) and logo, and the author line in
    // light blue at row 15, column 27.
    RandomValues random(0.0);
    Screen expected = blankScreen();
    drawTitleStars(expected, random);
    drawTitleLogo(expected);
    printAt(expected, 19, 21, 15, std::string(40, ' '));
    printAt(expected, 21, 19, 15, std::string(44, ' '));
    printAt(expected, 23, 25, 15, std::string(32, ' '));
    printAt(expected, 15, 27, 9, app::authorLine);
    EXPECT_TRUE(samePage(duringPause, expected.page(0)));

    // The last pace is the final clear; the one before it comes after the sweep's last line.
    EXPECT_TRUE(yellowSeen);
    EXPECT_EQ(litBefore, 0);
    EXPECT_EQ(litNow, 0);
}

}  // namespace
}  // namespace flowtest
