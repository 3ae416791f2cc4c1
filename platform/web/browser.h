// The browser program's machine: runs the game on the page's canvas with its keyboard, touch
// buttons, WebAudio tones and the browser's storage for the score file, paced to real time.
// programs/main_web.cpp calls it; its implementation is the browser backend (platform/web/).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The score file's bytes as they are now: nothing when there is none, or when it cannot be read
// (`readError` then says why). A score board's round states them in its recording.
using ScoreFileReader = std::function<std::optional<std::string>(int& readError)>;

// Opens the browser's storage, starts the program at the real local time of day (or the one the
// page's address gives) and runs it until it ends; then the page offers to play again. A page
// that plays for a score board runs the program round after round instead.
// `version` is the game's, which the page's recordings name. Returns the program's exit status.
int runInBrowser(const std::function<void()>& program, const std::string& version, const ScoreFileReader& scoreFile);

}  // namespace platform
