// The victory, reached the way a player reaches it: all 35 levels won by the scripted player in a
// whole run of the program, then the victory screen, its 75 and 3,015 tones, and the name entry
// that stores the game's score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "scores/high_score_entry.h"
#include "scores/score_file.h"
#include "support/text_cells.h"
#include "scripted_player.h"
#include "support/test_support.h"

namespace game {
namespace {

using testsupport::Tone;
using testsupport::tonesOf;

TEST(Victory, AllThirtyFiveLevelsWonEndWithThePraiseTheTonesAndTheScoreStored) {
    testsupport::ScopedWorkDir dir;
    const gametest::GameRun run = gametest::playWholeGame(35, "Victor");
    ASSERT_EQ(run.result.programStatus, 0) << "the player did not get to the name entry";
    EXPECT_EQ(gameState.level, 35);
    EXPECT_GT(gameState.score, 35 * 60);  // most of every level's time was left

    // The first sequence, then the second: one smooth rising sweep of one-step tones, 15 times.
    const std::vector<Tone> tones = tonesOf(run.result.events);
    ASSERT_EQ(tones.size(), 75u + 3015u);
    for (int i = 0; i < 75; ++i) ASSERT_EQ(tones[i], (Tone{1000 + 1000 * (i % 5), 6})) << i;
    for (int i = 0; i < 3015; ++i) ASSERT_EQ(tones[75 + i], (Tone{1000 + 10 * (i % 201), 1})) << i;

    // No key was read before the name entry: the name typed at the victory arrived whole.
    EXPECT_EQ(testsupport::readFile("lullaway.scr"),
              scores::scoreFileBytes(scores::mergeHighScore(scores::resetTable(), {"Victor", gameState.score})));

    // The screen when the sounds began.
    ASSERT_TRUE(run.pageAtFirstTone);
    const platform::Page& page = *run.pageAtFirstTone;
    using testsupport::pixelOf;
    EXPECT_EQ(testsupport::textAt(page, 1, 1, 80), std::string(80, ' '));  // no status line
    for (auto [x, y] : {std::pair{0, 15}, {639, 15}, {0, 349}, {639, 349}, {8, 100}, {630, 100}, {300, 23}, {300, 340}})
        EXPECT_EQ(pixelOf(page, x, y), 14) << x << "," << y;
    for (int y = 0; y < 14; ++y) EXPECT_EQ(pixelOf(page, 320, y), 0);
    EXPECT_EQ(testsupport::textAt(page, 10, 22, 36), "You are absolutely incredable !!!!!!");
    EXPECT_EQ(testsupport::textAt(page, 12, 19, 42), "You have just beaten the Game of Lullaway!");
    EXPECT_EQ(testsupport::textAt(page, 14, 30, 20), "CONGRADULATIONS!!!!!");
    int stars = 0;
    for (int y = 24; y <= 339; ++y) {
        for (int x = 9; x <= 629; ++x) {
            const int row = y / 14 + 1;
            if (row == 10 || row == 12 || row == 14) continue;  // the praise covers its rows' cells
            if (pixelOf(page, x, y) == 0) continue;
            EXPECT_EQ(pixelOf(page, x, y), 15);
            EXPECT_TRUE(x >= 20 && x <= 620 && y >= 30 && y <= 330) << x << "," << y;
            ++stars;
        }
    }
    EXPECT_GT(stars, 80);
    EXPECT_LE(stars, 100);
}

}  // namespace
}  // namespace game
