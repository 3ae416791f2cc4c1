#include "game/ball_sprite.h"

#include <utility>

namespace game {

using namespace platform;

Image ballSprite;

void buildBallSprite() {
    // The ball's corners are colour 0, so put with Xor they leave the background as it was.
    fillBox(0, 0, 19, 19, 4);
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {19, 19}, {0, 19}}) erasePoint(x, y);
    ballSprite = captureImage(0, 0, 19, 19);
    clearPage();
}

}  // namespace game
