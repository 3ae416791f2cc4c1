/*
 * Derives the clock's reading from modeled time. Nanoseconds since midnight become whole ticks,
 * then whole hundredths, both rounded down, and last a float of seconds. nextTickAfter inverts the
 * first step, so a wait can jump straight to the next tick.
 */
#include "platform/machine/pc_clock.h"

#include <cmath>

namespace platform {

namespace {
constexpr std::int64_t PitHz = 1'193'180;   // the timer chip's input clock
constexpr std::int64_t PitDivisor = 65'536; // one clock tick per full count
}  // namespace

std::int64_t PcClock::ticksAt(Nanos t) const {
    // A day's nanoseconds times PitHz is about 1.03 × 10^20, too large for 64 bits.
    const __int128 sinceMidnight = static_cast<__int128>(startOfDay_) + t;
    const __int128 ticks = sinceMidnight * PitHz / (static_cast<__int128>(PitDivisor) * NanosPerSecond);
    return static_cast<std::int64_t>(ticks % TicksPerDay);
}

Nanos PcClock::nextTickAfter(Nanos t) const {
    const __int128 perTick = static_cast<__int128>(PitDivisor) * NanosPerSecond;
    const __int128 sinceMidnight = static_cast<__int128>(startOfDay_) + t;
    // The 1 added keeps the result later than t even when t lies exactly on a tick.
    const __int128 next = sinceMidnight * PitHz / perTick + 1;
    // The first whole nanosecond at which next × perTick / PitHz has been reached.
    const __int128 at = (next * perTick + PitHz - 1) / PitHz;
    return static_cast<Nanos>(at - startOfDay_);
}

std::int64_t PcClock::hundredthsAt(Nanos t) const {
    // 18 ticks give 98 hundredths and 19 give 104, so readings skip values.
    return ticksAt(t) * PitDivisor * 100 / PitHz;
}

float PcClock::secondsAt(Nanos t) const {
    const std::int64_t h = hundredthsAt(t);
    const float wholeSeconds = static_cast<float>(h / 100);
    const float hundredths = static_cast<float>(h % 100) / 100.0f;
    return wholeSeconds + hundredths;
}

std::int64_t PcClock::hundredthsOf(float reading) {
    return std::llround(static_cast<double>(reading) * 100.0);
}

}  // namespace platform
