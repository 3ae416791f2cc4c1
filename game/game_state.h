// The one record of play: where the ball is, how fast it moves, the level, the ticks left and
// the score. Single-precision reals that only ever hold whole numbers, so equality is exact.
#pragma once

namespace game {

struct GameState {
    float x = 0;        // the ball's left column
    float y = 0;        // the ball's top row
    float dy = 0;       // pixels per tick, positive down
    float dx = 0;       // pixels per tick, positive right
    float level = 0;    // the level being played, 1 to 35
    float timeLeft = 0; // ticks left in this level
    float score = 0;    // the score of this game
};

extern GameState gameState;

}  // namespace game
