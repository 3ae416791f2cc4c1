// How much modeled time each thing the machine does costs. One count of busyPause is the unit
// the game's pauses are written in; the drawing costs make the drawing that the game leaves to
// the machine's speed (the exit sweep, the marker) run at a pace a player can follow.
// docs/DECISIONS.md gives the reasons for each figure.
#pragma once

#include "platform/machine/nanos.h"

namespace platform::costs {

inline constexpr Nanos Count = 1'250'000;          // one count of busyPause
inline constexpr Nanos Operation = 10'000;         // every display call, besides its pixels
inline constexpr Nanos PlottedPixel = 2'000;       // a pixel of a point, line, box edge or path
inline constexpr Nanos AreaPixel = 100;            // a pixel of a fill, clear, capture or put
inline constexpr Nanos Character = 1'500'000;      // one text cell drawn
inline constexpr Nanos KeyPoll = 500'000;          // one pollKey, key or none
inline constexpr Nanos ClockRead = 200'000;        // one clockSeconds
inline constexpr Nanos Call = 10'000;              // any other call (random, tone, colour, cursor)

}  // namespace platform::costs
