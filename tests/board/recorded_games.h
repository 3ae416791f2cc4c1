// Board games as a player's client would send them: whole games played by the scripted player
// (tests/support/scripted_player.h) and written down by the real recorder, as `lullaway --record`
// does, and the edits a cheat would make to them. Recordings are made once per clock and kept.
#pragma once

#include <string>

#include "platform/machine/nanos.h"

namespace boardtest {

inline constexpr const char* TestClock = "12:00:00.00";

// A game from `clock` in which the player wins `levelsToWin` levels and lets the next run out of
// time (35: the victory), then gives `name` if the game asks for one.
const std::string& recordedGame(int levelsToWin, const std::string& name = "Ann", const std::string& clock = TestClock);

// A game started, quit at once (Esc, y) and left on the title screen.
std::string quitGame(const std::string& clock = TestClock);

// The recording with its last arrow key of the first level pressed one tick (50 ms) later.
std::string withFirstLevelsLastKeyMoved(const std::string& recording);
// The recording with another game started after the first, and quit.
std::string withSecondGame(const std::string& recording);
// The recording without its state checks (`check TICK HASH`), as a cheat would leave it.
std::string withoutChecks(const std::string& recording);
// The recording without its last `n` lines.
std::string withoutLastLines(const std::string& recording, int n);
// Every line starting with `word` replaced by `line`.
std::string withLine(const std::string& recording, const std::string& word, const std::string& line);

}  // namespace boardtest
