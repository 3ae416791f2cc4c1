// The hub of the game. Every sequence ends by entering the menu afresh; so that no finished
// game stays on the stack, an entry from inside the hub throws EnterMainMenu, which unwinds to
// the hub's loop, and the loop draws the title screen again from its beginning.
#include "app/main_menu.h"

#include "app/exit_sequence.h"
#include "app/title_marker.h"
#include "app/title_screen.h"
#include "game/game_state.h"
#include "game/level_intro.h"
#include "game/level_setup.h"
#include "game/play_level.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "scores/erase_high_scores.h"
#include "scores/score_board.h"

namespace app {

using namespace platform;

namespace {

// Unwinds whatever called mainMenu to the hub's loop. Nothing but the hub catches it.
struct EnterMainMenu {};

bool hubRunning = false;

// Marks the hub as running for its life, also when ProgramEnd unwinds it.
struct HubRunning {
    HubRunning() { hubRunning = true; }
    ~HubRunning() { hubRunning = false; }
    HubRunning(const HubRunning&) = delete;
    HubRunning& operator=(const HubRunning&) = delete;
};

// Level after level; a game ends only by leaving for the menu (quit, time-out, victory).
[[noreturn]] void playGame() {
    game::GameState& s = game::gameState;
    s.level = 0;
    s.timeLeft = 0;
    s.score = 0;
    for (;;) {
        game::setUpLevel();
        game::introduceLevel();
        game::playLevel();
    }
}

// One entry: the title screen, the marker, and what the key that stopped it asks for. Returns
// when the menu is to begin again.
void enterMenuOnce() {
    drawTitleScreen();
    const MarkerStop stop = runMarker();
    if (stop.key == keys::Space) {
        playGame();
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

}  // namespace

void mainMenu() {
    if (hubRunning) throw EnterMainMenu{};
    const HubRunning running;
    for (;;) {
        try {
            enterMenuOnce();
        } catch (const EnterMainMenu&) {
            // Whatever entered the menu is gone from the stack; draw it afresh.
        }
    }
}

}  // namespace app
