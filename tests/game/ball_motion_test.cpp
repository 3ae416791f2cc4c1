// The ball's move and its bounces off the four walls.
#include <gtest/gtest.h>

#include <array>

#include "game/game_state.h"
#include "game/play_level.h"

namespace game {
namespace {

struct Move {
    float x, y, dx, dy;     // before the tick
    float x2, y2, dx2, dy2; // after it
};

TEST(MoveBall, BouncesOnlyPastABoundAndLosesTheOvershoot) {
    const Move moves[] = {
        {300, 170, 4, 3, 304, 173, 4, 3},          // free flight
        {10, 100, -1, 0, 10, 100, 1, 0},           // reaches 9: set back to 10, turned round
        {11, 100, -1, 0, 10, 100, -1, 0},          // lands exactly on 10: keeps going, bounces next tick
        {600, 100, 20, 0, 608, 100, -20, 0},       // overshoot at the right is not reflected
        {608, 100, 0, 5, 608, 105, 0, 5},          // a zero component never bounces
        {300, 30, 0, -10, 300, 25, 0, 10},         // top
        {300, 315, 0, 4, 300, 319, 0, 4},          // exactly on the bottom bound
        {300, 316, 3, 4, 303, 319, 3, -4},         // bottom
        {20, 30, -700, -400, 10, 25, 700, 400},    // faster than the playfield is wide: wall to wall
        {600, 300, 700, 400, 608, 319, -700, -400},
    };
    for (const Move& m : moves) {
        GameState s{m.x, m.y, m.dy, m.dx, 1, 80, 0};
        moveBall(s);
        EXPECT_EQ((std::array{s.x, s.y, s.dx, s.dy}), (std::array{m.x2, m.y2, m.dx2, m.dy2}))
            << "from (" << m.x << ", " << m.y << ") moving (" << m.dx << ", " << m.dy << ")";
    }
}

}  // namespace
}  // namespace game
