// The time-out on its own, after a set-up field: the message and the siren while the ball stays,
// then the ball taken away. The game builds its ball here; the score's entry and what follows
// the game are the app's tests (tests/app/out_of_time_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/ball_sprite.h"
#include "game/game_over.h"
#include "game/game_state.h"
#include "game/out_of_time.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "support/test_support.h"
#include "support/text_cells.h"

namespace game {
namespace {

using namespace platform;

// The field of a level with the ball where the time ran out, then outOfTime.
platform::headless::ReplayResult timeOut(const std::string& script) {
    return platform::headless::replay(script, [] {
        buildBallSprite();
        setTextColor(15);
        clearPage();
        fillBox(0, 15, 640, 350, 2);
        fillBox(9, 24, 629, 339, 0);
        gameState = {412, 96, 3, -4, 2, 0, 715};
        putImage(gameState.x, gameState.y, ballSprite, RasterOp::Xor);
        try {
            outOfTime();
        } catch (const GameOver&) {
        }
    });
}

bool ballAt(const platform::headless::ReplayResult& run, int x, int y) { return run.pixel(x + 10, y + 10) == 4; }

TEST(OutOfTime, MessageAndSirenWhileTheBallStaysThenTheBallGoesAndTheMessageStays) {
    testsupport::ScopedWorkDir dir;
    // In the first pause after the siren.
    auto run = timeOut("wait 2500\n");
    EXPECT_EQ(testsupport::textAt(run.visible(), 10, 34, 12), "Out of time!");
    EXPECT_TRUE(testsupport::inkedIn(run.visible(), 10, 34, 12, 15));
    EXPECT_TRUE(ballAt(run, 412, 96));
    const auto tones = testsupport::tonesOf(run.events);
    ASSERT_EQ(tones.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(tones[i], (testsupport::Tone{1000 + 1000 * (i % 5), 6})) << i;

    // In the second pause.
    run = timeOut("wait 6000\n");
    EXPECT_FALSE(ballAt(run, 412, 96));
    EXPECT_EQ(run.pixel(412, 96), 0);  // the field beneath is back
    EXPECT_EQ(testsupport::textAt(run.visible(), 10, 34, 12), "Out of time!");
}

}  // namespace
}  // namespace game
