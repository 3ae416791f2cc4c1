#include "game/level_intro.h"

#include <cmath>
#include <string_view>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace game {

using namespace platform;

namespace {

constexpr float TicksPerLevel = 80;
constexpr float SpeedAcross = 4;  // pixels per tick per level number
constexpr float SpeedDown = 3;
constexpr std::string_view Blanks = "              ";  // covers columns 35 to 48, either line
static_assert(Blanks.size() == 14);

void writeStatusLine(float score) {
    moveTextCursor(1, 1);
    printText("Time:         ", Ending::Line);
    moveTextCursor(1, 65);
    printText("Score:", Ending::Semicolon);
    printNumber(score, Ending::Line);
}

// Comma endings move the numbers on to the print zone at column 43, one under the other.
void announce(float level, float timeLeft) {
    moveTextCursor(10, 35);
    printText("Level ", Ending::Comma);
    printNumber(level, Ending::Line);
    moveTextCursor(12, 35);
    printText("Time ", Ending::Comma);
    printNumber(timeLeft, Ending::Line);
}

void clearAnnouncement() {
    moveTextCursor(10, 35);
    printText(Blanks, Ending::Line);
    moveTextCursor(12, 35);
    printText(Blanks, Ending::Line);
}

// Only Space goes on; every other key, Esc and F1 included, is used up and ignored.
void waitForSpace() {
    while (pollKey() != keys::Space) {
    }
}

}  // namespace

bool startsForward(float randomValue) { return std::nearbyint(randomValue) == 1.0f; }

void introduceLevel() {
    GameState& s = gameState;
    writeStatusLine(s.score);
    s.level += 1;
    s.timeLeft = TicksPerLevel * s.level;

    // The ball is taken away with a second Xor put while the announcement stands.
    putImage(s.x, s.y, ballSprite, RasterOp::Xor);
    announce(s.level, s.timeLeft);
    waitForSpace();
    clearAnnouncement();
    s.x = 300;
    s.y = 170;
    putImage(s.x, s.y, ballSprite, RasterOp::Xor);

    // Horizontal first, then vertical.
    const float across = SpeedAcross * s.level;
    const float down = SpeedDown * s.level;
    s.dx = startsForward(randomUnit()) ? across : -across;
    s.dy = startsForward(randomUnit()) ? down : -down;
}

}  // namespace game
