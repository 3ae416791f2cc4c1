// What SDL does not say about an X desktop: whether a window manager runs (without one, SDL's
// full screen leaves the window at its size and clips the picture), and the keyboard's repeat
// delay and rate (which a held gamepad direction copies). Used by the window's video and gamepad
// code; on other systems, or a build without Xlib, it answers as for a usual desktop.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/realtime/typematic.h"

namespace platform::sdl {

// False only on an X server where no EWMH window manager runs (a bare Xvfb, a kiosk).
bool hasWindowManager(SDL_Window* window);

// The X server's key repeat, when it can be asked and repeats at all.
std::optional<realtime::Typematic> desktopTypematic(SDL_Window* window);

}  // namespace platform::sdl
