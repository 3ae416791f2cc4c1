// The victory: a yellow-framed playfield with stars and three lines of praise, two rising sound
// sequences and a pause, then the high-score entry. No key is read here.
#include "game/victory.h"

#include "game/game_over.h"
#include "game/game_state.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "scores/high_score_entry.h"

namespace game {

using namespace platform;

namespace {

void risingRuns(int runs, int lowest, int highest, int step, double duration) {
    for (int run = 0; run < runs; ++run) {
        for (int frequency = lowest; frequency <= highest; frequency += step) playTone(frequency, duration);
    }
}

}  // namespace

void celebrateVictory() {
    reportGameEnded(gameState.score, gameState.level, GameEnd::Victory);
    setScreenPages(0, 0);
    drawPlayfield(14);

    moveTextCursor(10, 22);
    printText("You are absolutely incredable !!!!!!", Ending::Line);
    moveTextCursor(12, 19);
    printText("You have just beaten the Game of Lullaway!", Ending::Line);
    moveTextCursor(14, 30);
    printText("CONGRADULATIONS!!!!!", Ending::Line);

    risingRuns(15, 1000, 5000, 1000, 0.2);  // 75 tones
    risingRuns(15, 1000, 3000, 10, 0.05);   // 3,015 tones of one step: a smooth sweep
    busyPause(5000);

    scores::recordHighScore(gameState.score);
    endGame();
}

}  // namespace game
