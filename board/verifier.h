// Proves a submitted game: reads the recording's header, replays it on the headless machine in
// this thread under the board's bounds, and reads the score from the replay's own outcome lines.
// What a board game is, and why, is in docs/BOARD.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/limits.h"

namespace board {

struct Verdict {
    std::string rejection;  // empty when the game is accepted; otherwise the reason's code
    std::string message;    // a sentence for people
    long score = 0;
    int level = 0;
    std::string how;                 // "timeout" or "victory"
    std::optional<std::string> name; // the name typed in the game's name entry, its bytes

    bool accepted() const { return rejection.empty(); }
};

// A rejection with its code and sentence.
Verdict rejection(std::string code, std::string message);

// The versions whose rules this server has: its own, rulesVersion().
bool knownVersion(std::string_view version);
const char* rulesVersion();

// `clock` is the challenge's start clock, HH:MM:SS.hh.
Verdict verifyGame(std::string_view recording, std::string_view clock, const Limits& limits);

}  // namespace board
