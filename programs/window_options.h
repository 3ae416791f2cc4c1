// The window program's command line: what each option asks of the window and where the
// program keeps its files. Read by programs/main_window.cpp; pure, tested by a table of command lines.
#pragma once

#include <span>
#include <string>

#include "programs/command_line.h"
#include "platform/sdl/window.h"

namespace programs {

inline constexpr int MaxScale = 16;  // beyond any display; the desktop caps it further

struct WindowCommand {
    CommandLine::Ask ask = CommandLine::Ask::Run;
    std::string error;                // Wrong: what is wrong
    platform::WindowOptions window;   // its screenshot folder is left for main to fill in
    bool desktop = false;             // started from the menu: files go to the player's folders
    std::string board;                // --board: the score board's address; empty: the game stays off the network
};

WindowCommand readWindowCommand(std::span<const std::string> args);

// The usage, for --help.
std::string windowUsage();

}  // namespace programs
