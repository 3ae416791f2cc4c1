// The game's pseudo-random sequence: a 24-bit linear congruential state, 327680 at program start.
#pragma once

#include <cstdint>

namespace platform {

class RandomSequence {
public:
    static constexpr std::uint32_t InitialState = 327680;

    // state := (state × 16598013 + 12820163) mod 2^24; the result is state / 2^24.
    float next();
    // Bits 8 to 23 of the state := the exclusive or of the two upper 16-bit words of the value
    // as an IEEE 754 double; bits 0 to 7 are kept.
    void seed(double value);
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = InitialState;
};

}  // namespace platform
