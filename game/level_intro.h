// Between a level's setup and its play: the status line, the level and its time announced,
// the wait for Space, and the ball's start velocity. Called by the level cycle of playGame.
#pragma once

namespace game {

// The start direction from one random value: true (right or down) exactly when the value
// rounds to 1, halves to even, so that 0.5 gives left or up.
bool startsForward(float randomValue);

// Expects the ball drawn with Xor at (300, 170) as setUpLevel leaves it. Raises the level,
// gives it 80 ticks per level number, waits for Space, and returns with the ball drawn at
// (300, 170) moving 4 × level across and 3 × level up or down, the signs drawn at random.
void introduceLevel();

}  // namespace game
