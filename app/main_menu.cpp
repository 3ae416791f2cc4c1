// The hub of the game: one loop. Every screen it starts returns to it, and it then draws the
// title screen again from its beginning, so nothing of a finished game stays on the stack.
#include "app/main_menu.h"

#include "app/exit_sequence.h"
#include "app/title_marker.h"
#include "app/title_screen.h"
#include "game/play_game.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "scores/erase_high_scores.h"
#include "scores/score_board.h"

namespace app {

using namespace platform;

void mainMenu() {
    for (;;) {
        reportMenuEntered();
        drawTitleScreen();
        const MarkerStop stop = runMarker();
        if (stop.key == keys::Space) {
            game::playGame();
        } else if (stop.key == keys::Enter) {
            clearPage();
            scores::showScoreBoard();
            clearPage();
        } else if (stop.key == keys::Esc) {
            exitSequence();
        } else if (stop.key == keys::F10) {
            // Heeded on every edge of the lap: a key that worked only on one would look broken.
            scores::eraseHighScores();
        }
    }
}

}  // namespace app
