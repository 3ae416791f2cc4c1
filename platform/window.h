// The window program's machine: runs the game in a window with sound and keyboard, paced to real
// time, and returns its exit status. app/main_window.cpp calls it; its implementation is the SDL
// backend (platform/sdl/), whose types stay behind this header.
#pragma once

#include <functional>

namespace platform {

// Opens the window, starts the program at the real local time of day and runs it until it ends.
// Returns the program's exit status, or 1 when no window can be opened.
int runInWindow(const std::function<void()>& program);

}  // namespace platform
