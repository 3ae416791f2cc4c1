// The browser program's machine: runs the game on the page's canvas with its keyboard, touch
// buttons, WebAudio tones and the browser's storage for the score file, paced to real time.
// programs/main_web.cpp calls it; its implementation is the browser backend (platform/web/).
#pragma once

#include <functional>
#include <string>

namespace platform {

// Opens the browser's storage, starts the program at the real local time of day (or the one the
// page's address gives) and runs it until it ends; then the page offers to play again.
// `version` is the game's, which the page's recordings name. Returns the program's exit status.
int runInBrowser(const std::function<void()>& program, const std::string& version);

}  // namespace platform
