// The rules of a level's start that need no play: the direction a random value gives, and the
// border colour of each level.
#include <gtest/gtest.h>

#include "game/level_intro.h"
#include "game/level_setup.h"

namespace {

TEST(LevelCycle, StartDirectionRoundsHalvesToEven) {
    const struct { float value; bool forward; } cases[] = {
        {0.0f, false}, {0.25f, false}, {0.5f, false}, {0.50000006f, true}, {0.99999994f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(game::startsForward(c.value), c.forward) << c.value;
}

TEST(LevelCycle, BorderColourChangesEveryFiveLevels) {
    const int colours[] = {1, 2, 3, 4, 9, 10, 15};
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(game::borderColorFor(static_cast<float>(n)), colours[(n - 1) / 5]) << n;
}

}  // namespace
