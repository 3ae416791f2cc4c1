// What the page's address may ask of the game, for tests and measurements: "?clock=HH:MM:SS.hh"
// starts the program at that time of day instead of the real one (so that a test knows the
// random sequence), and "speed=N" (1 to 16) runs modeled time N times as fast as real time (so
// that a test can wait out a level quickly). Read by the browser backend; pure, tested natively.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine/nanos.h"

namespace platform::web {

struct PageOptions {
    std::optional<Nanos> startOfDay;
    int speed = 1;
};

// The options of a query string ("?a=b&c=d", the "?" optional). Anything malformed or unknown is
// left out: the page then plays as usual.
PageOptions parsePageOptions(std::string_view query);

// "HH:MM:SS.hh", two digits each, hours 00-23, minutes and seconds 00-59, as nanoseconds since
// midnight; nothing when malformed.
std::optional<Nanos> parseClock(std::string_view text);

}  // namespace platform::web
