// Temporary driver until the title screen and the level cycle exist: start-up, then level 1
// played again and again, the ball starting down and to the right.
#include "app/program.h"

#include "app/images.h"
#include "app/start_up.h"
#include "game/game_state.h"
#include "game/play_level.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

void runLullaway() {
    startUp();
    game::GameState& s = game::gameState;
    for (;;) {
        clearPage();
        fillBox(0, 15, 640, 350, 1);
        fillBox(9, 24, 629, 339, 0);
        s.level = 1;
        s.timeLeft = 80;
        s.x = 300;
        s.y = 170;
        s.dx = 4;
        s.dy = 3;
        putImage(s.x, s.y, ballSprite, RasterOp::Xor);
        game::playLevel();
    }
}

}  // namespace app
