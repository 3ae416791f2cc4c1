// The outcome lines of a replay (`level N SCORE`, `game SCORE LEVEL HOW`, `name "TEXT"`, the
// name's odd bytes as `\xHH` and a backslash as `\\`), read from the event lines that
// platform::headless::replay returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct GameEnd {
    long score = 0;
    int level = 0;
    std::string how;  // "timeout", "victory" or "quit"
};

struct Outcome {
    std::vector<long> levelScores;   // the score after each won level, in order
    std::vector<GameEnd> games;      // every game that ended, in order
    std::optional<std::string> name; // the first name entered, the score file's bytes (unescaped)
    bool malformed = false;          // an outcome line that does not read as documented
};

Outcome readOutcome(std::string_view events);

}  // namespace board
