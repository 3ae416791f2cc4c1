// What SDL does not say about an X desktop: whether a window manager runs (without one, SDL's
// full screen leaves the window at its size and clips the picture), the keyboard's repeat
// delay and rate (which a held gamepad direction copies), and a window icon of several sizes. Used by the window's video and gamepad
// code; on other systems, or a build without Xlib, it answers as for a usual desktop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/realtime/typematic.h"

namespace platform::sdl {

// False only on an X server where no EWMH window manager runs (a bare Xvfb, a kiosk).
bool hasWindowManager(SDL_Window* window);

// The X server's key repeat, when it can be asked and repeats at all.
std::optional<realtime::Typematic> desktopTypematic(SDL_Window* window);

// One size of an icon: `size` × `size` pixels of 0xAARRGGBB.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;
};
// Gives an X window all these icons (_NET_WM_ICON), so that the desktop picks the one drawn for
// the size it shows instead of scaling one. False where that cannot be done (not X, no Xlib).
bool setIcons(SDL_Window* window, const std::vector<IconImage>& icons);

}  // namespace platform::sdl
