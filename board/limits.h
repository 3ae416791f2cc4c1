// The bounds a submitted game is held to: what one request may cost the server. Shared by the
// verifier, the HTTP side and the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/nanos.h"

namespace board {

struct Limits {
    // A whole 35-level game is about 42 minutes of play; a recording writes at most a key or two
    // a tick, some 30 bytes, so a real game stays far below this.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // The recording's own length in modeled time: a whole game with its name entry, and room.
    platform::Nanos maxModeled = platform::Nanos(2) * 3600 * 1'000'000'000;
    // The processor time one replay may take (a whole game takes tens of milliseconds).
    std::int64_t maxCpuNanos = 2'000'000'000;
    // How long a challenge is good for, from the moment it is given out, in seconds.
    std::int64_t challengeSeconds = 3 * 3600;
    // The longest name the request may give (the game's name entry is one screen line).
    std::size_t maxNameChars = 40;
};

}  // namespace board
