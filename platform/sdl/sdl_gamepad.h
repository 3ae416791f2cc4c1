// Gamepads through SDL's GameController, plugged in or out at any time: the D-pad and the left
// stick are the arrow keys, A and Start are Space, B and Back are Esc, X is F1 and Y is "y".
// Held directions repeat (pad_keys.h); a controller pulled out lets go of what it held. The name
// entry still needs the keyboard. Owned by the window backend, which hands it SDL's events.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/pad_keys.h"

namespace platform::sdl {

// The key of a button that gives one (not the D-pad's, which are directions), or nothing.
std::optional<std::string> buttonKey(SDL_GameControllerButton button);

class Gamepads {
public:
    // Starts SDL's game controller subsystem; without it there are simply no gamepads.
    explicit Gamepads(realtime::Typematic typematic = realtime::DefaultTypematic);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event (others are ignored) at real time `now`; returns the keys it gives.
    std::vector<std::string> handle(const SDL_Event& event, Nanos now);
    // Repeats of held directions due by `now`, and when the next one is due.
    std::vector<std::string> repeats(Nanos now) { return keys_.repeats(now); }
    std::optional<Nanos> nextRepeat() const { return keys_.nextRepeat(); }

    int open() const { return static_cast<int>(controllers_.size()); }

private:
    void plugged(int deviceIndex);
    void unplugged(SDL_JoystickID id);

    bool subsystem_ = false;
    realtime::PadKeys keys_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace platform::sdl
