#include "game/play_game.h"

#include "game/game_over.h"
#include "game/game_state.h"
#include "game/level_intro.h"
#include "game/level_setup.h"
#include "game/play_level.h"

namespace game {

void playGame() {
    GameState& s = gameState;
    s.level = 0;
    s.timeLeft = 0;
    s.score = 0;
    try {
        // One round a level; only the ends of the game leave it.
        for (;;) {
            setUpLevel();
            introduceLevel();
            playLevel();
        }
    } catch (const GameOver&) {
        // The quit, the time-out or the victory has finished its screen.
    }
}

}  // namespace game
