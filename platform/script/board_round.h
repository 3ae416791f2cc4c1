// One round for the score board: the program started afresh from a challenge's clock, recorded
// into memory from its start, up to the first time the main menu is entered again after a game
// has ended. The game's random sequence is seeded once, at start-up, from the clock, and the
// board replays a recording from the program's start, so a game for the board is a whole run
// of the program that holds one game. The window and the page loop rounds.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/machine/backend.h"
#include "platform/machine/nanos.h"
#include "platform/platform.h"

namespace platform::script {

struct RoundStart {
    Nanos startOfDay = 0;                  // the challenge's clock, a whole number of hundredths
    std::string version;                   // the game's version, which the recording states
    std::optional<std::string> scoreFile;  // the score file the round starts from; nothing: there is none
    bool scoreFileUnknown = false;         // it could not be read: the recording states no table
};

struct RoundResult {
    // The game's outcome line ("game 412 4 timeout"), its score as the line writes it and its
    // end; empty and nothing when no game ended in the round.
    std::string gameLine;
    std::string score;
    std::optional<GameEnd> how;
    // The name typed in the game's high-score entry (code page 437 bytes), when it asked for one.
    std::optional<std::string> name;
    // The program ended by itself instead (Esc on the title, a close, the fatal report): its
    // exit status. Nothing: the round stopped at the menu and the program is to start again.
    std::optional<int> programStatus;
    // The round as a replay script (docs/REPLAY.md), ended with its `end` line.
    std::string recording;

    // A game ended by the time-out or the victory: one the board takes.
    bool finishedGame() const { return how && *how != GameEnd::Quit; }
};

// Runs `program` on `backend` from the round's clock until the round stops or the program
// ends. The round's stop ends neither the program's backend nor its device: the backend is not
// told that the program ended (programEnded), so the window stays open for the next round.
// Throws std::invalid_argument when the clock is not a whole hundredth of a day.
RoundResult playRound(Backend& backend, const RoundStart& start, const std::function<void()>& program);

}  // namespace platform::script
