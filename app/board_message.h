// The page between two games for the score board: a few lines on a cleared page in the game's
// colours, a wait while the board is asked, and a key to go on. Drawn with the platform's calls
// like the game's other screens; the board's client (programs/board_session.cpp) says what the
// lines are and when the board has answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

// Clears the page and shows the lines (code page 437, each cut to the page's width) centred
// from row 10 down, in white.
void showBoardLines(const std::vector<std::string>& lines);
// Waits until `answered()` says so, or for at most `ticks` ticks of the clock (none given: as
// long as it takes), and says whether it did. It is asked once a tick, the platform's own wait
// in between, so that a request on a thread of its own keeps the window alive and costs nothing.
bool waitForTheBoard(const std::function<bool()>& answered, int ticks = -1);
// "Press any key to return to the Lullaway main menu..." (the name in light green) below the
// lines, then a wait for a key; keys typed before it are dropped, so that none skips the lines.
void waitForAKeyToGoOn();

}  // namespace app
