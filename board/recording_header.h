// What the board reads from a recording before it replays it: the version that made it, the
// clock it starts from, and whether it ends with its `end` line (docs/REPLAY.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

struct RecordingHeader {
    std::optional<std::string> version;  // the `version` line's word
    std::optional<std::string> clock;    // the `clock` line's HH:MM:SS.hh, as written
    bool ended = false;                  // the last command is `end`
};

// Reads the header lines (those before the first timed command) and the last command.
// Comments and blank lines are skipped; nothing is checked beyond that.
RecordingHeader readRecordingHeader(std::string_view recording);

}  // namespace board
