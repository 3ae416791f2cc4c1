/*
 * Turns bytes into printable ASCII and back. Escaping accepts every byte, while unescaping checks
 * each character and gives up at the first one that does not fit, so no partial result is
 * returned.
 */
#include "platform/machine/escaped_text.h"

namespace platform {

namespace {

constexpr char Hex[] = "0123456789abcdef";

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string escapedText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; without this cast a byte such as 0x82 could be negative and
        // index outside Hex.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (u < 32 || u > 126) {
            text += "\\x";
            text += Hex[u >> 4];
            text += Hex[u & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> unescapedText(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 32 || u > 126) return std::nullopt;
        if (text[i] != '\\') {
            bytes += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            i += 1;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigitValue(text[i + 2]) >= 0 &&
                   hexDigitValue(text[i + 3]) >= 0) {
            // For \xe1 this is 14 * 16 + 1 = 225, the byte 0xE1.
            bytes += static_cast<char>(hexDigitValue(text[i + 2]) * 16 + hexDigitValue(text[i + 3]));
            // Three here and one from the loop pass the four characters of the escape.
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace platform
