/*
 * Turns SDL's controller events into key texts for the game. Controllers are opened and closed as
 * their device events arrive and are kept in a map by instance ID; button and stick events count
 * only when their controller is in that map. Directions pass through keys_, which also gives their
 * repeats, while the other buttons that have a key map straight to it on the press.
 */
#include "platform/sdl/sdl_gamepad.h"

#include "platform/keys.h"

namespace platform::sdl {

namespace {

std::optional<realtime::PadDirection> dpadDirection(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return realtime::PadDirection::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return realtime::PadDirection::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return realtime::PadDirection::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return realtime::PadDirection::Right;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> buttonKey(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return std::string(keys::Space);
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return std::string(keys::Esc);
    case SDL_CONTROLLER_BUTTON_X: return std::string(keys::F1);
    case SDL_CONTROLLER_BUTTON_Y: return std::string("y");
    default: return std::nullopt;
    }
}

Gamepads::Gamepads(realtime::Typematic typematic) : keys_(typematic) {
    // Controllers already plugged in arrive as events of their own, like later ones.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
    // The controllers are closed while the subsystem they belong to is still running.
    for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::plugged(int deviceIndex) {
    // The index is only a position in SDL's present device list, so the check goes by instance ID.
    // A controller announced twice is opened once: SDL counts opens, and unplugged() closes only
    // once.
    if (controllers_.contains(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    controllers_[id] = controller;
}

void Gamepads::unplugged(SDL_JoystickID id) {
    const auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    keys_.unplugged(id);
}

std::vector<std::string> Gamepads::handle(const SDL_Event& event, Nanos now) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index; for a removed one, and for buttons and
        // axes, it is the instance ID.
        plugged(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        unplugged(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!controllers_.contains(event.cbutton.which)) break;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        // Directions are passed on for press and release alike, since a held one repeats until it
        // is let go; the other buttons give a key on the press alone.
        if (const std::optional<realtime::PadDirection> direction = dpadDirection(event.cbutton.button))
            return keys_.dpad(event.cbutton.which, *direction, down, now);
        if (down) {
            if (std::optional<std::string> key = buttonKey(static_cast<SDL_GameControllerButton>(event.cbutton.button)))
                return {*key};
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (!controllers_.contains(event.caxis.which)) break;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return keys_.stick(event.caxis.which, realtime::PadStick::X, event.caxis.value, now);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) return keys_.stick(event.caxis.which, realtime::PadStick::Y, event.caxis.value, now);
        break;
    default:
        break;
    }
    return {};
}

}  // namespace platform::sdl
