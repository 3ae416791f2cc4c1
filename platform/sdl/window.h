// The window program's machine: runs the game in a window with sound and keyboard, paced to real
// time, and returns its exit status. programs/main_window.cpp calls it; its implementation is the SDL
// backend (platform/sdl/), whose types stay behind this header.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// How the player asked for the window on the command line; the defaults are a plain start.
struct WindowOptions {
    bool fullScreen = false;     // start in full screen
    int scale = 0;               // open at scale × 640 × 480 (capped by the desktop); 0: the largest that fits, in half steps
    bool mute = false;           // open no sound device; the tones still pace the game
    std::string screenshotDir;   // where F12 writes its pictures; empty: the current directory
    std::string recordTo;        // write the session here as a replay script; empty: no recording
    std::string recordVersion;   // the recording's: the game's version that makes it
    std::optional<std::string> recordScores;  // the recording's: the score file it starts from, if any
    bool recordScoresUnknown = false;  // the score file could not be read: the recording states no table
};

// Opens the window, starts the program at the real local time of day (in whole hundredths, as
// a replay script states it) and runs it until it ends. Returns the program's exit status, 1
// when no window can be opened, or 2 when the recording cannot be started.
int runInWindow(const std::function<void()>& program, const WindowOptions& options = {});

}  // namespace platform
