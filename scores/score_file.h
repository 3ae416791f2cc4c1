// The score file "lullaway.scr" in the current directory, on the disk: reading it, the safe
// rewrite, and the copy saved beside a recording. This file's implementation is the one place
// where the game reaches the file system. Used by the high-score entry, the score board, the
// erase dialog and the recording's start (programs/recording_start.cpp); docs/SCORE_FILE.md
// describes the disk behaviour and the fatal report's addresses.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "scores/score_format.h"

namespace scores {

inline constexpr const char* ScoreFileName = "lullaway.scr";

// Whether `path` is the score file of the current directory, or would be once made: the same
// file (through any link or other name), or the same place when there is no file yet. Other
// programs' files (a recording) must never be written there.
bool namesTheScoreFile(const std::string& path);

// The fatal report's message for an operating-system error number.
const char* messageForError(int error);

// The table in "lullaway.scr"; a missing file reads as the reset table (the file is not made).
// Any other failure ends the program with the fatal report.
HighScoreTable readScoreFile();

// Replaces "lullaway.scr" with the table: a new file is written beside the old one, flushed to
// the disk and renamed over it, so a failure leaves the old file whole. A read-only file is
// refused. The rewrite holds the lock on the file's directory (waiting up to three seconds for
// another game's rewrite to end) and removes the new files that killed rewrites left beside the
// file. Any failure ends the program with the fatal report.
void writeScoreFile(const HighScoreTable& table);

// One step under the same lock: reads the table as it is now, and rewrites the file with what
// `change` makes of it, or leaves the file alone when `change` gives nothing. So another game's
// rewrite cannot come between the read and the write.
void updateScoreFile(const std::function<std::optional<HighScoreTable>(const HighScoreTable& now)>& change);

// For a recorded session, which carries the scores its replay must start from: the score
// file's bytes as they are now, or nothing when there is no file or it cannot be read (then
// `readError` says why; otherwise it is 0). Never the fatal report.
std::optional<std::string> currentScoreFileBytes(int& readError);

}  // namespace scores
