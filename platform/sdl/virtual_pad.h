// SDL's virtual joystick as a game controller with every button and axis a pad has: the window's
// gamepad tests plug it in as a player plugs in a pad (the shipped program never does). Returns
// its device index, or -1 (SDL_GetError() says why).
#pragma once

#include <SDL.h>

inline int attachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}
