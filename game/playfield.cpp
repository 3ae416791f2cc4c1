#include "game/playfield.h"

#include "platform/platform.h"

namespace game {

using namespace platform;

void drawPlayfield(int borderColour) {
    // The box reaches one past the screen's last column and row; the screen clips it.
    fillBox(0, 15, 640, 350, borderColour);
    fillBox(9, 24, 629, 339, 0);
    for (int i = 0; i < 100; ++i) {
        // Reckoned in single precision; plotPoint then rounds to the nearest pixel, halves to even.
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        plotPoint(20.0f + 600.0f * r1, 30.0f + 300.0f * r2, 15);
    }
}

}  // namespace game
