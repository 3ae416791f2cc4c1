// The score board: read the table, draw the bevelled frame, the title with its ridge, the ten
// rows (the best in yellow), the prompt with the game's name in light green, then wait for Esc.
#include "scores/score_board.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "scores/score_file.h"

namespace scores {

using namespace platform;

namespace {

struct Outline {
    int x1, y1, x2, y2, colour;
};

// From the inside out: a grey ridge with a white crest.
constexpr Outline Frame[] = {
    {130, 34, 450, 220, 8}, {129, 33, 451, 221, 7}, {128, 32, 452, 222, 15},
    {127, 31, 453, 223, 7}, {126, 30, 454, 224, 8},
};
// Top to bottom, drawn after the frame so that its colours win where they cross its sides.
constexpr Outline Separator[] = {
    {130, 60, 450, 60, 8}, {129, 61, 451, 61, 7}, {128, 62, 452, 62, 15},
    {129, 63, 451, 63, 7}, {130, 64, 450, 64, 8},
};

void showEntry(const HighScoreEntry& entry, int row) {
    moveTextCursor(row, 20);
    printText(entry.name, Ending::Line);
    moveTextCursor(row, 50);
    printNumber(entry.score, Ending::Line);
}

}  // namespace

void showScoreBoard() {
    clearPage();
    const HighScoreTable table = readScoreFile();

    for (const Outline& box : Frame) drawBox(box.x1, box.y1, box.x2, box.y2, box.colour);
    moveTextCursor(4, 34);
    printText("High Scores", Ending::Line);
    for (const Outline& line : Separator) drawLine(line.x1, line.y1, line.x2, line.y2, line.colour);

    setTextColor(14);
    showEntry(table.entries[0], 6);
    setTextColor(15);
    for (int i = 1; i < TableSize; ++i) showEntry(table.entries[i], i + 6);

    moveTextCursor(20, 14);
    printText("Press Esc to return to the Lullaway main menu...", Ending::Line);
    setTextColor(10);
    moveTextCursor(20, 41);
    printText("Lullaway", Ending::Line);
    setTextColor(15);

    // Every other key is read and ignored; one typed before the board was complete counts.
    while (pollKey() != keys::Esc) {
    }
}

}  // namespace scores
