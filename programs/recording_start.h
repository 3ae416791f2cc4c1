// Before a recorded session: the recording's file is made, and the score file that the session
// starts from is read, since it decides how a game ends and the recording carries it for its
// replay. Used by programs/main_window.cpp for --record.
#pragma once

#include <optional>
#include <string>

namespace programs {

struct RecordingStart {
    std::string error;                     // what went wrong (the session should not start), or empty
    std::optional<std::string> scoreFile;  // the score file's bytes; nothing when there is none
    bool unreadable = false;               // it exists but could not be read: the recording states none
};

// Makes the recording's file and reads the score file of the current directory. A score file
// that exists but cannot be read is only warned about on standard error (the recording then
// states no table). A recording whose file would be the score file itself is refused before
// anything is written.
RecordingStart prepareRecording(const std::string& recording);

}  // namespace programs
