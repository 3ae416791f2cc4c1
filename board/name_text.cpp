/*
 * Converts names between the game's CP437 bytes and UTF-8, and escapes text for HTML. Input in
 * UTF-8 is decoded strictly, one character at a time, and refused whole at the first bad one.
 */
#include "board/name_text.h"

#include "platform/machine/cp437.h"

namespace board {

namespace {

// Three bytes are the most written, enough for code points below 0x10000. U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text, taken off it; nothing for a malformed sequence.
std::optional<char32_t> nextCharacter(std::string_view& text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    // The lead byte's top bits give the length; a stray continuation byte gives 0. The caller must
    // pass non-empty text.
    const std::size_t length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
    if (length == 0 || text.size() < length) return std::nullopt;
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as C0 AF for 0x2F, which is below the 0x80 that two bytes must
    // reach, and surrogates.
    if (c < Least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    text.remove_prefix(length);
    return c;
}

}  // namespace

std::string utf8FromCp437(std::string_view bytes) {
    std::string out;
    for (char b : bytes)
        if (b != '\0') appendUtf8(out, platform::unicodeFromCp437(static_cast<std::uint8_t>(b)));
    return out;
}

// Empty text gives an empty string, not a refusal, so submit() checks for that itself.
std::optional<std::string> cp437FromUtf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::optional<char32_t> c = nextCharacter(text);
        if (!c || *c < 0x20 || *c == 0x7F || *c == '"') return std::nullopt;
        const std::optional<std::uint8_t> b = platform::cp437FromUnicode(*c);
        if (!b) return std::nullopt;
        out += char(*b);
    }
    return out;
}

// One pass over the input, so the ampersands it writes are not escaped again. Both quotes are
// covered, for use within attributes.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace board
