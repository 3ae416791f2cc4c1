// The replay script: one command a line (version, clock, scores, wait, key, type, shot, page, view,
// close, check, end), parsed whole
// before anything runs into commands stamped with the modeled time at which they happen.
// Used by the headless backend, the lullaway-replay program and the tests; see docs/REPLAY.md.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/machine/play_report.h"
#include "platform/script/key_names.h"

namespace platform::script {

// One thing the harness does at a modeled time: press a key, write a page as a picture, or
// close the window (the program ends at once, as when a player closes it).
struct Command {
    enum class Kind { Key, Picture, Close };
    static constexpr int VisiblePage = -1;

    Kind kind = Kind::Key;
    Nanos at = 0;       // modeled time since program start
    int line = 0;       // the script line it came from
    std::string key;    // Key: the key text, as pollKey gives it
    int page = VisiblePage;  // Picture: 0, 1, or whichever page is shown at the time
    std::string file;        // Picture: where the PNG goes
    bool scaled = false;     // Picture: as the window shows it at 1280 × 960, not 640 × 350
};

// A state hash that a recording wrote at a play tick: the replay's state there must hash the same.
struct Check {
    std::int64_t tick = 0;  // play ticks since program start, the first being 1
    StateHash hash;
    int line = 0;
};

struct Script {
    Nanos startOfDay = 0;           // time of day at program start
    std::vector<Command> commands;  // in the order of the script, so in time order
    Nanos end = 0;                  // the cursor after the last line: the program stops just past it

    // What a recording states besides its keys (docs/REPLAY.md, "Recording a game").
    std::string version;            // the game's version that made it; empty: not stated
    bool hasScores = false;         // a scores line was given: the run starts from that table
    std::optional<std::string> scoreFile;  // with it: the score file's bytes, or nothing for "scores none"
    std::vector<Check> checks;      // in tick order
    bool ended = false;             // the end line closes the script
    int lines = 0;                  // how many lines the script has
};

// A malformed script line; what() is "LINE: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message);
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// Parses a whole script; throws ScriptError for the first malformed line.
Script parseScript(std::string_view text);

// The key text for a key name of the script ("y", "enter", "f10", "code:130", ...), or nothing.
using platform::script::keyForName;

}  // namespace platform::script
