// One level, tick by tick, from the ball's start until it comes to rest.
#pragma once

namespace game {

struct GameState;

// Expects the ball drawn with Xor at (x, y) on page 0 and timeLeft of at least 80. Returns when
// the ball stands still, with timeLeft added to the score; a time-out or a confirmed quit ends
// the game instead.
void playLevel();
// Waits for any key; that key does nothing else.
void pauseGame();
// One tick's move: the velocity is added, and a ball past a wall is set onto it with that
// component turned round (the overshoot is not reflected).
void moveBall(GameState& state);

}  // namespace game
