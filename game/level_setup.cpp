#include "game/level_setup.h"

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/playfield.h"
#include "game/victory.h"
#include "platform/platform.h"

namespace game {

using namespace platform;

namespace {

struct BorderBand {
    float above, below;  // half-way between whole numbers, so one band holds each level
    int colour;
};

constexpr BorderBand borderBands[] = {
    {0, 5.5f, 1},     {5.5f, 10.5f, 2},  {10.5f, 15.5f, 3},  {15.5f, 20.5f, 4},
    {20.5f, 25.5f, 9}, {25.5f, 30.5f, 10}, {30.5f, 35.5f, 15},
};

constexpr float LastLevel = 35.5f;

}  // namespace

int borderColorFor(float n) {
    int colour = 0;
    for (const BorderBand& band : borderBands) {
        if (n > band.above && n < band.below) colour = band.colour;
    }
    return colour;
}

void setUpLevel() {
    clearPage();
    GameState& s = gameState;
    const float n = s.level + 1;
    const int borderColor = borderColorFor(n);
    if (n > LastLevel) celebrateVictory();

    drawPlayfield(borderColor);

    s.dy = 0;
    s.dx = 0;
    s.x = 300;
    s.y = 170;
    // Put with Xor, so that taking it away later restores a star beneath it.
    putImage(s.x, s.y, ballSprite, RasterOp::Xor);
}

}  // namespace game
