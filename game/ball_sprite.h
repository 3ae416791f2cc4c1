// The ball, the one image the game itself draws: built once by start-up, put with Xor by the
// level's setup, its intro, the play loop and the time-out.
#pragma once

#include "platform/platform.h"

namespace game {

extern platform::Image ballSprite;  // 20 × 20, colour 4 with its four corners 0

// Draws the ball on the active page, captures it into ballSprite and clears the page again.
void buildBallSprite();

}  // namespace game
