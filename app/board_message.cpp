/*
 * Lays out the score board's page: showBoardLines clears it and prints the lines, and
 * waitForAKeyToGoOn adds the prompt below them without clearing.
 */
#include "app/board_message.h"

#include <string_view>

#include "platform/platform.h"

namespace app {

using namespace platform;

namespace {

constexpr int FirstRow = 10;
constexpr int PromptRow = 20;
constexpr std::string_view Prompt = "Press any key to return to the Lullaway main menu...";
constexpr int NameColumnInPrompt = 31;  // where "Lullaway" stands in the prompt

// Columns count from 1: on an 80-column page the 52-character prompt starts at (80 - 52) / 2 + 1 =
// 15. The length must not exceed TextColumns, or the unsigned subtraction wraps.
int centredColumn(std::size_t length) { return static_cast<int>((TextColumns - length) / 2) + 1; }

}  // namespace

void showBoardLines(const std::vector<std::string>& lines) {
    setScreenPages(0, 0);
    clearPage();
    setTextColor(15);
    int row = FirstRow;
    for (const std::string& line : lines) {
        // Rows 10 to 19 hold ten lines; later ones are dropped to keep the prompt's row free.
        if (row >= PromptRow) break;
        const std::string_view text = std::string_view(line).substr(0, TextColumns - 2);
        moveTextCursor(row++, centredColumn(text.size()));
        printText(text, Ending::Line);
    }
}

bool waitForTheBoard(const std::function<bool()>& answered, int ticks) {
    // A reading straight after a reading waits for the clock's next tick.
    for (int waited = 0; !answered(); ++waited) {
        // The count starts at 0, so -1 is not met; 0 asks once and gives up.
        if (waited == ticks) return false;
        clockSeconds();
    }
    return true;
}

void waitForAKeyToGoOn() {
    while (!pollKey().empty()) {
    }
    const int column = centredColumn(Prompt.size());
    moveTextCursor(PromptRow, column);
    printText(Prompt, Ending::Line);
    setTextColor(10);
    moveTextCursor(PromptRow, column + NameColumnInPrompt);
    printText("Lullaway", Ending::Line);
    setTextColor(15);
    while (pollKey().empty()) {
    }
}

}  // namespace app
