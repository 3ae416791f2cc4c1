// The standard PC 8 × 14 character set: one glyph per code page 437 byte, fourteen rows of
// one byte each, bit 7 the leftmost pixel. The screen draws its text cells with it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using Glyph = std::array<std::uint8_t, 14>;

extern const std::array<Glyph, 256> fontCp437;

}  // namespace platform
