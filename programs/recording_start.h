// Before a recorded session: the recording's file is made, and the score file that the session
// starts from is saved beside it as FILE.scr (an older FILE.scr goes when there is none), since
// the score file decides how a game ends and a replay must start from the same one. Used by
// programs/main_window.cpp for --record.
#pragma once

#include <string>

namespace programs {

// Makes the recording's file and saves the score file of the current directory beside it.
// Returns what went wrong (the session should not start), or an empty text; a score file that
// exists but cannot be read is only warned about on standard error. A recording whose file, or
// whose saved copy, would be the score file itself is refused before anything is written.
std::string prepareRecording(const std::string& recording);

}  // namespace programs
