// The title screen's images, built once by startUp and never changed afterwards. The ball, which
// only the game draws, is game/ball_sprite.h's.
#pragma once

#include "platform/platform.h"

namespace app {

extern platform::Image markerSprite;  // 6 × 6, the title screen's running marker
extern platform::Image logoImage;     // 431 × 91, the game's name in hollow block letters
extern platform::Image creditHalfA;   // 301 × 13, the even-position characters of the credit line
extern platform::Image creditHalfB;   // 301 × 13, the odd-position characters

}  // namespace app
