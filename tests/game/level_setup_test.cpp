// The rules of a level's start that need no play: the direction a random value gives, the
// border colour of each level, and the setup after the last level, which goes to the victory.
#include <gtest/gtest.h>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/level_intro.h"
#include "game/level_setup.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "support/pages.h"
#include "support/test_support.h"

namespace game {
namespace {

using namespace platform;

TEST(LevelCycle, StartDirectionRoundsHalvesToEven) {
    const struct { float value; bool forward; } cases[] = {
        {0.0f, false}, {0.25f, false}, {0.5f, false}, {0.50000006f, true}, {0.99999994f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(startsForward(c.value), c.forward) << c.value;
}

TEST(LevelCycle, BorderColourChangesEveryFiveLevels) {
    const int colours[] = {1, 2, 3, 4, 9, 10, 15};
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(borderColorFor(static_cast<float>(n)), colours[(n - 1) / 5]) << n;
}

TEST(LevelCycle, AfterTheThirtyFifthLevelTheSetupGoesStraightToTheVictory) {
    bool returned = false;
    const auto result = platform::headless::replay("wait 3000\n", [&] {
        seedRandom(clockSeconds());  // as start-up seeds it
        gameState.score = 0;
        buildBallSprite();
        gameState.level = 35;
        game::setUpLevel();
        returned = true;
    });
    EXPECT_FALSE(returned);
    // The victory's own stars are the first values after the seed: the setup drew none.
    testsupport::RandomValues random(0.0);
    platform::Screen expected = testsupport::blankScreen();
    for (int i = 0; i < 100; ++i) {
        const float r1 = random.next();
        const float r2 = random.next();
        expected.plotPoint(20.0f + 600.0f * r1, 30.0f + 300.0f * r2, 15);
    }
    // Above the victory's lines of text, which take rows 10 to 14.
    EXPECT_TRUE(testsupport::samePixels(result.pages[0], expected.page(0), 9, 24, 629, 125));
}

}  // namespace
}  // namespace game
