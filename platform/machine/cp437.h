// Code page 437, the game's one character set, and Unicode: a backend turns the characters the
// player types into the bytes the game reads with it (the window's key conversion does); the
// tests check both directions against each other.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The byte that shows `character`, or none when code page 437 has no such character.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);
// The character a byte shows; 0x01-0x1F and 0x7F are the PC's symbols (U+263A ☺ … U+2302 ⌂).
char32_t unicodeFromCp437(std::uint8_t byte);

}  // namespace platform
