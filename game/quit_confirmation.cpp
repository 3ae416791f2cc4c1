// The quit question lives on page 1, the only screen that draws there, so that the playfield
// on page 0 stays exactly as it was; a declined question clears page 1 and shows page 0 again.
#include "game/quit_confirmation.h"

#include <string>
#include <string_view>

#include "game/game_over.h"
#include "game/game_state.h"
#include "platform/platform.h"

namespace game {

using namespace platform;

namespace {

constexpr std::string_view Question = "Do you really want to quit this game of          ?";
static_assert(Question.size() == 50);

// Only a to z change.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

void confirmQuit() {
    setScreenPages(1, 1);
    moveTextCursor(10, 15);
    printText(Question, Ending::Line);
    setTextColor(10);
    moveTextCursor(10, 55);
    printText("Lullaway", Ending::Line);
    setTextColor(15);

    for (;;) {
        const std::string key = pollKey();
        if (upperCase(key) == "Y") {
            // The game is abandoned.
            reportGameEnded(gameState.score, gameState.level, GameEnd::Quit);
            endGame();
        }
        if (!key.empty()) break;
    }
    clearPage();
    setScreenPages(0, 0);
}

}  // namespace game
