#include "game/play_level.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/out_of_time.h"
#include "game/quit_confirmation.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace game {

using namespace platform;

namespace {

constexpr std::int64_t TickWaitHundredths = 5;  // at least 0.05 s from the tick's first reading
constexpr std::int64_t HundredthsPerDay = 8'640'000;
constexpr float LeftBound = 10, RightBound = 608, TopBound = 25, BottomBound = 319;
constexpr int TickPause = 50;

// Clock readings are whole hundredths; they are compared as such, so that a step of exactly
// 0.05 s counts as 0.05 s at any time of day, whatever single precision makes of the difference.
std::int64_t hundredths(float reading) { return std::llround(static_cast<double>(reading) * 100.0); }

// Waits until at least 0.05 s have passed since the first reading. A reading below the first
// one means the clock has passed midnight; a day is added, so the wait never stalls there.
void waitForTick() {
    const std::int64_t start = hundredths(clockSeconds());
    for (;;) {
        std::int64_t elapsed = hundredths(clockSeconds()) - start;
        if (elapsed < 0) elapsed += HundredthsPerDay;
        if (elapsed >= TickWaitHundredths) return;
    }
}

void showTimeLeft() {
    moveTextCursor(1, 1);
    printText("Time:", Ending::Semicolon);
    printNumber(gameState.timeLeft, Ending::Line);
}

// The one key of this tick; any key but these six is used up and does nothing.
void actOnKey(const std::string& key) {
    if (key == keys::Up) gameState.dy -= 1;
    else if (key == keys::Down) gameState.dy += 1;
    else if (key == keys::Left) gameState.dx -= 1;
    else if (key == keys::Right) gameState.dx += 1;
    else if (key == keys::Esc) confirmQuit();
    else if (key == keys::F1) pauseGame();
}

// A wall sets the ball onto the bound and turns that component round; the overshoot is lost.
void bounce(float& position, float& velocity, float low, float high) {
    if (position < low) {
        position = low;
        velocity = -velocity;
    } else if (position > high) {
        position = high;
        velocity = -velocity;
    }
}

}  // namespace

void moveBall(GameState& s) {
    s.x += s.dx;
    s.y += s.dy;
    bounce(s.x, s.dx, LeftBound, RightBound);
    bounce(s.y, s.dy, TopBound, BottomBound);
}

void pauseGame() {
    while (pollKey().empty()) {
    }
}

void playLevel() {
    GameState& s = gameState;
    for (;;) {
        waitForTick();
        s.timeLeft -= 1;
        showTimeLeft();
        if (s.timeLeft < 1) outOfTime();

        actOnKey(pollKey());

        // The ball is erased by putting it again with Xor, which restores what lay beneath.
        putImage(s.x, s.y, ballSprite, RasterOp::Xor);
        moveBall(s);
        putImage(s.x, s.y, ballSprite, RasterOp::Xor);

        reportPlayTick({s.x, s.y, s.dx, s.dy, s.level, s.timeLeft, s.score});
        if (s.dy == 0 && s.dx == 0) break;
        busyPause(TickPause);
    }
    s.score += s.timeLeft;
    reportLevelWon(s.level, s.score);
}

}  // namespace game
