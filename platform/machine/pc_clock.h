// The PC's time-of-day clock: it counts ticks of 65536 / 1193180 s (about 1/18.2 s) from
// midnight, 1573040 ticks a day, and is read as seconds with hundredths. The machine reads it at
// a modeled time; the start of the run is a time of day (the real one, or the harness's).
#pragma once

#include <cstdint>

#include "platform/machine/nanos.h"

namespace platform {

class PcClock {
public:
    static constexpr std::int64_t TicksPerDay = 1'573'040;
    static constexpr Nanos NanosPerDay = 86'400'000'000'000;

    explicit PcClock(Nanos startOfDay = 0) : startOfDay_(startOfDay) {}

    // Ticks since the last midnight at modeled time t.
    std::int64_t ticksAt(Nanos t) const;
    // Whole hundredths of a second since midnight, as the PC derives them from the ticks.
    std::int64_t hundredthsAt(Nanos t) const;
    // ((hours × 60 + minutes) × 60 + seconds) + hundredths / 100, in single precision.
    float secondsAt(Nanos t) const;
    // The first modeled time after t at which the clock ticks on.
    Nanos nextTickAfter(Nanos t) const;

    // Whole hundredths in a clock reading, recovered exactly (a float near 86400 is off by
    // less than half a hundredth).
    static std::int64_t hundredthsOf(float reading);

private:
    Nanos startOfDay_;
};

}  // namespace platform
