#include "platform/machine/typed_keys.h"

#include <cstdint>
#include <optional>

#include "platform/machine/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

// The next code point of `text` from `at`, which it moves on; U+FFFD for a broken sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at++);
    if (first < 0x80) return first;
    int more = 0;
    char32_t value = 0;
    if ((first & 0xE0) == 0xC0) { more = 1; value = first & 0x1F; }
    else if ((first & 0xF0) == 0xE0) { more = 2; value = first & 0x0F; }
    else if ((first & 0xF8) == 0xF0) { more = 3; value = first & 0x07; }
    else return U'\uFFFD';
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return U'\uFFFD';
        value = (value << 6) | (byte(at++) & 0x3F);
    }
    return value;
}

}  // namespace

std::vector<std::string> keysFromText(std::string_view utf8) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<std::uint8_t> c = cp437FromUnicode(nextCodePoint(utf8, at));
        // Character 0 is how a key without a character begins, so it can never be typed.
        if (c && *c != 0) result.emplace_back(1, static_cast<char>(*c));
        else result.emplace_back(keys::NoGlyph);
    }
    return result;
}

}  // namespace platform
