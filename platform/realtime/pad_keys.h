// What a gamepad means to the game, apart from SDL: its buttons give keys, its D-pad and left
// stick give the arrow keys, and a held direction repeats as a held key does on the keyboard. A
// stick counts only past a dead zone, and with hysteresis: it is let go only well inside the
// point where it was taken, so that a stick held near the edge does not chatter. Fed by
// sdl_gamepad.cpp with SDL's controller events; pure and clock-free, so tests give it any time.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/nanos.h"
#include "platform/realtime/typematic.h"

namespace platform::realtime {

enum class PadDirection { Up, Down, Left, Right };
enum class PadStick { X, Y };  // the left stick's axes: negative is left and up

// A stick counts from this far out of its ±32767, and lets go when back inside ReleaseAt.
inline constexpr int StickPressAt = 16384;  // half way
inline constexpr int StickReleaseAt = 9830;  // 30 %

// The repeat of a held key when the desktop does not say: X's own default.
inline constexpr Typematic DefaultTypematic{660'000'000, 40'000'000};

class PadKeys {
public:
    explicit PadKeys(Typematic typematic = DefaultTypematic) : typematic_(typematic) {}

    // Each returns the keys to press now (the first press of a direction, a button's key).
    // `pad` tells the controllers apart; `now` is any clock's nanoseconds.
    std::vector<std::string> dpad(int pad, PadDirection direction, bool down, Nanos now);
    std::vector<std::string> stick(int pad, PadStick axis, int value, Nanos now);
    // The controller is gone: what it held is let go.
    void unplugged(int pad);

    // The repeats due by `now`, oldest first: each held direction repeats on its own, at most
    // once a call.
    std::vector<std::string> repeats(Nanos now);
    // When the next repeat falls due; nothing while no direction is held.
    std::optional<Nanos> nextRepeat() const;

    bool held(PadDirection direction) const { return state(direction).holders != 0; }

private:
    struct Direction {
        unsigned holders = 0;  // how many (controller, D-pad or stick) hold it
        Nanos due = 0;         // its next repeat
    };
    struct Pad {
        std::array<bool, 4> dpad{};   // by PadDirection
        std::array<bool, 4> stick{};
    };

    Direction& state(PadDirection direction) { return directions_[static_cast<int>(direction)]; }
    const Direction& state(PadDirection direction) const { return directions_[static_cast<int>(direction)]; }
    // One source of `direction` goes down or up; returns its key when the direction is newly held.
    void hold(PadDirection direction, bool& source, bool down, Nanos now, std::vector<std::string>& keys);

    Typematic typematic_;
    std::array<Direction, 4> directions_{};
    std::map<int, Pad> pads_;
};

// The key text of an arrow.
std::string arrowKey(PadDirection direction);

}  // namespace platform::realtime
