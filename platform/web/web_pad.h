// What the browser's gamepads mean to the game, with the window's mapping: the standard
// layout's D-pad and left stick give the arrows (held, they repeat as in the window), A and
// Start give Space, B and Back Esc, X F1 and Y "y". The page polls navigator.getGamepads() while
// a pad is connected and hands each changed state over as text; this turns the changes into
// keys. Pure, tested natively.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/nanos.h"
#include "platform/web/pacer_room.h"

namespace platform::web {

class PadInput {
public:
    // A pad's state as the page sends it: "INDEX BUTTONS X Y", the buttons a bit mask by the
    // standard layout's numbers and the left stick's axes in -32767..32767; or "INDEX gone" when
    // it is unplugged. Returns the keys to press now; anything malformed gives none.
    std::vector<std::string> take(std::string_view state, Nanos now);
    std::vector<std::string> repeats(Nanos now) { return keys_.repeats(now); }
    std::optional<Nanos> nextRepeat() const { return keys_.nextRepeat(); }

private:
    struct State {
        unsigned buttons = 0;
        int x = 0, y = 0;
    };
    PadKeys keys_;
    std::map<int, State> pads_;
};

}  // namespace platform::web
