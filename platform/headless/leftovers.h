// What a replay stopped by a signal (Ctrl+C, SIGTERM, SIGHUP) must not leave behind: the hidden
// file of an unfinished video and the private folder of a recording's score table. They are
// noted here while they exist; the handler removes them, then the program ends as the signal
// would have ended it. Installed by lullaway-replay.
#pragma once

#include <string>

namespace platform::headless {

// A file, or a folder (its score file removed first), to remove on a signal; an absolute path.
// Returns a slot to hand back to forgetLeftover once it is gone or kept; -1 when all are taken.
int noteLeftover(const std::string& path, bool folder = false);
void forgetLeftover(int slot);

// The video module (lullaway-video.so) holds its own copy of this room: it notes its hidden file
// in the program's list instead, which is the one the program's handler empties.
using NoteLeftover = int (*)(const std::string& path, bool folder);
using ForgetLeftover = void (*)(int slot);
void useLeftoversOf(NoteLeftover note, ForgetLeftover forget);

// SIGINT, SIGTERM and SIGHUP remove what is noted, then end the program by the same signal.
void removeLeftoversOnSignals();

}  // namespace platform::headless
