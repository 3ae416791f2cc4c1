// The level cycle through the whole program: the first level's frame, stars and announcement
// against a picture drawn here from the game's random values, the start direction from
// the two values after the stars, and five levels won in a row, the sixth framed in green with
// the score of the five carried over.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "game/game_state.h"
#include "game/level_intro.h"
#include "game/level_setup.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/replay.h"
#include "flow_driver.h"
#include "flow_pictures.h"

namespace flowtest {
namespace {

using game::gameState;

TEST(LevelCycle, FirstLevelFrameStarsAnnouncementAndStartDirectionFollowTheRandomSequence) {
    // The clock readings that start-up seeds with (see the title screen's test): these start
    // the ball right and down, left and down, and right and up.
    const std::pair<const char*, double> clocks[] = {
        {"00:00:00.00", 0.0}, {"03:21:22.51", double{12082.5f}}, {"03:35:00.79", double{12900.78f}}};
    for (auto [clock, seed] : clocks) {
        SCOPED_TRACE(clock);
        Page announcement{};
        std::optional<std::pair<float, float>> velocity;
        float level = 0, timeLeft = 0;
        Driver driver;
        driver.nextKey = keyList({k(keys::Space), k(keys::Space)});
        // The second Space is read by the announcement's wait, before it is cleared.
        driver.onRead = [&](Machine& m, int read) {
            if (read != 2) return;
            announcement = m.screen().page(0);
            level = gameState.level;
            timeLeft = gameState.timeLeft;
        };
        driver.onPace = [&](Machine&) {
            if (level == 1 && !velocity && gameState.dx != 0 && gameState.dy != 0) {
                velocity = std::pair{gameState.dx, gameState.dy};
                throw platform::headless::ScriptFinished{};  // enough: stop the run here
            }
        };
        runDriven(driver, 10000, clock);
        EXPECT_EQ(level, 1);
        EXPECT_EQ(timeLeft, 80);

        // The frame: 9 columns of border on the left, 10 on the right, 9 rows at the top and 10
        // at the bottom; rows 0 to 14 black but for the status line.
        Screen expected = blankScreen();
        expected.fillBox(0, 15, 639, 349, 1);
        expected.fillBox(9, 24, 629, 339, 0);
        // The menu's starfield took the first 600 values; the level's stars take the next 200.
        RandomValues random(seed);
        random.skip(600);
        for (int i = 0; i < 100; ++i) {
            const float r1 = random.next();
            const float r2 = random.next();
            expected.plotPoint(20.0f + 600.0f * r1, 30.0f + 300.0f * r2, 15);
        }
        // The score's digit in column 72; the numbers of the announcement from column 43, their
        // digits from 44. The ball is not on the screen while the announcement waits.
        printAt(expected, 1, 1, 15, "Time:         ");
        printAt(expected, 1, 65, 15, "Score: 0 ");
        printAt(expected, 10, 35, 15, "Level    1 ");
        printAt(expected, 12, 35, 15, "Time     80 ");
        EXPECT_TRUE(samePage(announcement, expected.page(0)));

        // Horizontal first: right when the value is above 0.5, else left; then down or up.
        const float across = random.next();
        const float down = random.next();
        ASSERT_TRUE(velocity);
        EXPECT_EQ(velocity->first, across > 0.5f ? 4 : -4) << across;
        EXPECT_EQ(velocity->second, down > 0.5f ? 3 : -3) << down;
    }
}

// Brings the ball to rest with one arrow a tick (across first), Space at every announcement,
// until `lastLevel` is won.
std::optional<std::string> restingPlayer(float lastLevel) {
    const game::GameState& s = gameState;
    if (s.dx > 0) return k(keys::Left);
    if (s.dx < 0) return k(keys::Right);
    if (s.dy > 0) return k(keys::Up);
    if (s.dy < 0) return k(keys::Down);
    if (s.level >= lastLevel) return std::nullopt;
    return k(keys::Space);
}

TEST(LevelCycle, SixthLevelIsFramedInGreenAndTheScoreIsCarriedOver) {
    std::map<int, int> borderOf;     // level: border colour when it is announced
    std::map<int, float> restedWith; // level: ticks left when its ball came to rest
    float scoreAtSix = -1;
    gameState = {};  // the player reads it from the first pace on, before a game resets it
    Driver driver;
    driver.nextKey = [](Machine&, int) { return restingPlayer(5); };
    driver.onPace = [&](Machine& m) {
        const int level = static_cast<int>(gameState.level);
        if (level >= 1 && !borderOf.count(level)) borderOf[level] = m.screen().pixel(0, 4, 200);
        // The last value seen in a level is the one it was won with.
        if (level >= 1 && gameState.dx == 0 && gameState.dy == 0) restedWith[level] = gameState.timeLeft;
        if (level == 6) {
            scoreAtSix = gameState.score;
            throw platform::headless::ScriptFinished{};
        }
    };
    runDriven(driver, 600'000);

    ASSERT_EQ(borderOf.size(), 6u);
    for (int level = 1; level <= 5; ++level) EXPECT_EQ(borderOf[level], 1) << level;
    EXPECT_EQ(borderOf[6], 2);
    float sum = 0;
    for (int level = 1; level <= 5; ++level) sum += restedWith[level];
    EXPECT_GT(sum, 0);
    EXPECT_EQ(scoreAtSix, sum);
}

}  // namespace
}  // namespace flowtest
