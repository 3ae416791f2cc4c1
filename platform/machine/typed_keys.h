// Typed text as keys: each character that the player's layout produced (UTF-8, as a window or a
// browser reports it) becomes one key of its code page 437 byte. Used by the window and the
// browser backends; the line editor turns the bytes back into characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One key text per character typed: its code page 437 character, or keys::NoGlyph for one that
// the code page lacks (or a broken UTF-8 sequence).
std::vector<std::string> keysFromText(std::string_view utf8);

}  // namespace platform
