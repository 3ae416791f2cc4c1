// The marker's lap around the logo: one marker at every key reading, at the place the lap
// table gives; keys that the menu does not act on change nothing else; Esc anywhere on the lap,
// the corners included, leaves no trace of it once the exit sequence has taken it away; and
// keys typed while the menu draws itself wait for the marker's steps, one a step.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "flow_driver.h"
#include "flow_pictures.h"

namespace flowtest {
namespace {

using Point = std::pair<int, int>;

// The marker's place at each step of one lap: top, right, bottom, left.
std::vector<Point> lapPlaces() {
    std::vector<Point> places;
    for (int x = 80; x <= 550; x += 3) places.push_back({x, 20});
    for (int y = 20; y <= 140; y += 3) places.push_back({550, y});
    for (int x = 550; x >= 80; x -= 3) places.push_back({x, 140});
    for (int y = 140; y >= 20; y -= 3) places.push_back({80, y});
    return places;
}

// Where the marker stands at step k, counted from 1 at the first step of the first lap.
Point markerAt(int step) {
    static const std::vector<Point> lap = lapPlaces();
    return lap[(step - 1) % lap.size()];
}

Page withoutMarker(const Page& page, Point at) {
    Page copy = page;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const std::size_t i = static_cast<std::size_t>(at.second + y) * platform::ScreenWidth + at.first + x;
            copy[i] ^= app::markerSprite.pixels[static_cast<std::size_t>(y) * 6 + x];
        }
    }
    return copy;
}

TEST(TitleMarker, LapsWithExactlyOneMarkerAtEveryKeyReadingAndDropsOtherKeys) {
    EXPECT_EQ(lapPlaces().size(), 396u);
    // Letters, arrows, other function keys and Y: none acts in the menu.
    const std::vector<std::string> dropped = {"x", k(keys::Up), k(keys::F1), "Y", k(keys::Left), k(keys::F2), "1", "\t"};
    std::vector<std::string> pressed;
    const int steps = 2 * 396 + 10;
    for (int i = 0; i < steps; ++i) pressed.push_back(dropped[i % dropped.size()]);

    std::optional<Page> unmarked;  // drawn once start-up has built the images
    int checked = 0, wrong = 0;
    Driver driver;
    driver.nextKey = keyList(pressed);
    driver.onRead = [&](Machine& m, int read) {
        ++checked;
        if (!unmarked) {
            RandomValues random(0.0);
            unmarked = titleScreen(random, std::nullopt);
        }
        // Taking the one marker away at its place must leave the title screen without any.
        if (withoutMarker(m.screen().page(0), markerAt(read)) != *unmarked && wrong++ < 5)
            ADD_FAILURE() << "at step " << read << " the screen is not one marker at (" << markerAt(read).first
                          << ", " << markerAt(read).second << ")";
    };
    runDriven(driver, 30000);
    EXPECT_EQ(checked, steps);
}

TEST(TitleMarker, EscAnywhereOnTheLapLeavesNoMarkerAfterTheExitSequenceRemovesIt) {
    // The first step, both ends of every edge (the corners), the end of a lap and the next
    // lap's first step, and a step in between.
    for (int escAt : {1, 157, 158, 198, 199, 355, 356, 396, 397, 500}) {
        SCOPED_TRACE(escAt);
        std::vector<std::string> pressed(escAt - 1, "x");
        pressed.push_back(k(keys::Esc));
        Page afterRemoval{};
        Driver driver;
        driver.nextKey = keyList(pressed);
        // The pace after Esc is read follows the exit sequence's first put.
        driver.onRead = [&](Machine& m, int read) {
            if (read == escAt) afterRemoval = m.screen().page(0);
        };
        EXPECT_EQ(runDriven(driver, 30000).result.programStatus, 0);
        RandomValues random(0.0);
        EXPECT_TRUE(samePage(afterRemoval, titleScreen(random, std::nullopt)));
    }
}

TEST(TitleMarker, KeysTypedWhileTheMenuDrawsAreReadOnePerStepAndTheExitReadsNone) {
    // Esc read at the third step ends the program at one modeled moment, however it came.
    Driver driver;
    driver.nextKey = keyList({"x", k(keys::Up), k(keys::Esc)});
    const DrivenRun fed = runDriven(driver, 30000);
    ASSERT_EQ(fed.result.programStatus, 0);

    // Typed at 0.3 s, long before the marker runs.
    const auto typed = platform::headless::replay("wait 300\nkey x\nkey up\nkey esc\nwait 30000\n", app::runLullaway);
    EXPECT_EQ(typed.programStatus, 0);
    EXPECT_EQ(typed.endedAt, fed.result.endedAt);

    // Keys pressed during the exit sequence change nothing.
    const auto pressedDuringExit =
        platform::headless::replay("wait 300\nkey x\nkey up\nkey esc\nwait 3000\nkey space\nkey enter\nkey f10\nkey esc\nwait 30000\n",
                         app::runLullaway);
    EXPECT_EQ(pressedDuringExit.programStatus, 0);
    EXPECT_EQ(pressedDuringExit.endedAt, fed.result.endedAt);
}

}  // namespace
}  // namespace flowtest
