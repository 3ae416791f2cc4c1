#include "platform/machine/random_sequence.h"

#include <cstring>

namespace platform {

float RandomSequence::next() {
    state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013u + 12820163u) & 0xFFFFFFu);
    return static_cast<float>(state_) / 16777216.0f;  // exact: 24 bits fit a float's mantissa
}

void RandomSequence::seed(double value) {
    // The double's bits, copied: the same as std::bit_cast, which not every standard library has.
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    const auto mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
    state_ = (mixed << 8) | (state_ & 0xFFu);
}

}  // namespace platform
