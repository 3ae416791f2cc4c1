// The time-out: the message over the playfield, the siren, the ball taken away, then the
// high-score entry; then the game is over.
#include "game/out_of_time.h"

#include "game/ball_sprite.h"
#include "game/game_over.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "scores/high_score_entry.h"

namespace game {

using namespace platform;

void outOfTime() {
    reportGameEnded(gameState.score, gameState.level, GameEnd::TimeOut);
    moveTextCursor(10, 34);
    printText("Out of time!", Ending::Line);

    // Twenty rising runs of five tones.
    for (int run = 0; run < 20; ++run) {
        for (int frequency = 1000; frequency <= 5000; frequency += 1000) playTone(frequency, 0.2);
    }
    busyPause(2000);
    // Put again with Xor, the ball vanishes and the message stays.
    putImage(gameState.x, gameState.y, ballSprite, RasterOp::Xor);
    busyPause(4000);

    scores::recordHighScore(gameState.score);
    endGame();
}

}  // namespace game
