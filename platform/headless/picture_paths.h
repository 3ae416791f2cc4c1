// Where a script's pictures may go. Recordings are made to be shared, so a script never decides
// where the harness writes: a picture's path is a plain relative path below the folder the
// replay runs in (no absolute path, no "..", no symbolic link on the way or at the end, every
// folder on the way already there), and a file already of that name is replaced only if it is
// a regular file. `--video OUT` is the user's own, and is not judged here.
#pragma once

#include <optional>
#include <string>

#include "platform/script/script.h"

namespace platform::headless {

// Why a picture may not be written at `path` now, or nothing when it may. `folder` is the folder
// the replay runs in when it is not the current one (a replay with its own score table runs in a
// private folder of its own); empty for the current one.
std::optional<std::string> pictureRefusal(const std::string& path, const std::string& folder = {});

// Checks every picture of the script before anything runs; throws script::ScriptError for the first
// refused one, with its line.
void checkPicturePaths(const script::Script& script);

}  // namespace platform::headless
