// The window program's machine: runs the game in a window with sound and keyboard, paced to real
// time, and returns its exit status. programs/main_window.cpp calls it; its implementation is the SDL
// backend (platform/sdl/), whose types stay behind this header.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// A game that a round for the score board played, as the window hands it to the board's client.
struct BoardGame {
    std::string recording;            // the round as a replay script, from the program's start to its end line
    std::string score;                // as the game's outcome line writes it
    bool finished = false;            // ended by the time-out or the victory: a game the board takes
    std::optional<std::string> name;  // the name typed in the high-score entry (code page 437), if it asked
};

// Where the next round starts.
struct BoardRound {
    std::optional<long long> clock;         // a challenge's clock, in nanoseconds since midnight (whole
                                            // hundredths); nothing: none could be had, the real time of day
    std::optional<std::string> scoreFile;   // the score file the round starts from, read afresh; nothing: none
    bool scoreFileUnknown = false;          // it could not be read: the recording states no table
};

// Runs on the window's machine before each round, unrecorded: given the game of the round
// before (null before the first), it may send it, say on the page what the board answered and
// take the next challenge, waiting through the platform's calls only. A close meanwhile ends
// the program, as anywhere.
using BetweenRounds = std::function<BoardRound(const BoardGame* last)>;

// How the player asked for the window on the command line; the defaults are a plain start.
struct WindowOptions {
    bool fullScreen = false;     // start in full screen
    int scale = 0;               // open at scale × 640 × 480 (capped by the desktop); 0: the largest that fits, in half steps
    bool mute = false;           // open no sound device; the tones still pace the game
    std::string screenshotDir;   // where F12 writes its pictures; empty: the current directory
    std::string recordTo;        // write the session here as a replay script; empty: no recording
    std::string recordVersion;   // the recording's: the game's version that makes it
    std::optional<std::string> recordScores;  // the recording's: the score file it starts from, if any
    bool recordScoresUnknown = false;  // the score file could not be read: the recording states no table
    // Given: the program plays rounds for a score board (`lullaway --board URL`), each one the
    // program started afresh and recorded in memory (with recordVersion) up to the main menu
    // after a game, in one window; this runs between them. recordTo is then left alone.
    BetweenRounds board;
};

// Opens the window, starts the program at the real local time of day (in whole hundredths, as
// a replay script states it) and runs it until it ends; with `board`, round after round.
// Returns the program's exit status, 1 when no window can be opened, or 2 when the recording
// cannot be started.
int runInWindow(const std::function<void()>& program, const WindowOptions& options = {});

}  // namespace platform
