// The time-out: the message and the siren while the ball stays, the ball taken away, the score
// offered to the high-score table; once on its own after a set-up field, once at the end of a
// whole game in which the scripted player wins level 1 and lets level 2 run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/start_up.h"
#include "game/ball_sprite.h"
#include "game/game_over.h"
#include "game/game_state.h"
#include "game/out_of_time.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "scores/high_score_entry.h"
#include "scores/score_file.h"
#include "support/text_cells.h"
#include "scripted_player.h"
#include "support/test_support.h"

namespace game {
namespace {

using namespace platform;

// The field of a level with the ball where the time ran out, then outOfTime; when it has ended
// the game, the menu follows, as it does after playGame.
platform::headless::ReplayResult timeOut(const std::string& script) {
    return platform::headless::replay(script, [] {
        app::startUp();
        setTextColor(15);
        clearPage();
        fillBox(0, 15, 640, 350, 2);
        fillBox(9, 24, 629, 339, 0);
        gameState = {412, 96, 3, -4, 2, 0, 715};
        putImage(gameState.x, gameState.y, ballSprite, RasterOp::Xor);
        try {
            outOfTime();
        } catch (const GameOver&) {
            app::mainMenu();
        }
    });
}

TEST(OutOfTime, TheGamesScoreIsOfferedAndTheMainMenuFollows) {
    testsupport::ScopedWorkDir dir;
    // The name is typed during the siren; the entry reads it from the keyboard.
    const auto run = timeOut("wait 500\ntype Tim\nkey enter\nwait 15000\n");
    EXPECT_EQ(testsupport::readFile("lullaway.scr"),
              scores::scoreFileBytes(scores::mergeHighScore(scores::resetTable(), {"Tim", 715})));
    EXPECT_FALSE(run.programStatus);  // the menu goes on until the script ends
    EXPECT_EQ(testsupport::textAt(run.visible(), 19, 21, 19), "Press the Space Bar");
}

TEST(OutOfTime, AWholeGameLostInLevel2StoresTheScoreOfLevel1) {
    testsupport::ScopedWorkDir dir;
    const gametest::GameRun run = gametest::playWholeGame(1, "Tess");
    ASSERT_EQ(run.result.programStatus, 0) << "the player did not get to the name entry";
    EXPECT_EQ(gameState.level, 2);
    EXPECT_EQ(gameState.timeLeft, 0);
    EXPECT_GE(gameState.score, 80 - 8);  // level 1 won within eight ticks; level 2 added nothing
    EXPECT_LT(gameState.score, 80);
    EXPECT_EQ(testsupport::tonesOf(run.result.events).size(), 100u);
    EXPECT_EQ(testsupport::readFile("lullaway.scr"),
              scores::scoreFileBytes(scores::mergeHighScore(scores::resetTable(), {"Tess", gameState.score})));
}

}  // namespace
}  // namespace game
