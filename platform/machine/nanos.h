// Modeled and real time in nanoseconds, the one unit every part of the machine counts time in.
// Included by the device model, the backends and the shared picture and sound code.
#pragma once

#include <cstdint>

namespace platform {

using Nanos = std::int64_t;

inline constexpr Nanos NanosPerMilli = 1'000'000;
inline constexpr Nanos NanosPerSecond = 1'000'000'000;

}  // namespace platform
