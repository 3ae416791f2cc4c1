#include "platform/script/key_names.h"

#include <cctype>
#include <cstdint>

#include "platform/keys.h"

namespace platform::script {

namespace {

struct NamedKey {
    std::string_view name;
    std::string_view text;
};

constexpr NamedKey namedKeys[] = {
    {"space", keys::Space},  {"enter", keys::Enter},
    {"esc", keys::Esc},      {"backspace", keys::Backspace},
    {"tab", keys::Tab},      {"up", keys::Up},
    {"down", keys::Down},    {"left", keys::Left},
    {"right", keys::Right},  {"home", keys::Home},
    {"end", keys::End},      {"pgup", keys::PageUp},
    {"pgdn", keys::PageDown}, {"ins", keys::Insert},
    {"del", keys::Delete},   {"f1", keys::F1},
    {"f2", keys::F2},        {"f3", keys::F3},
    {"f4", keys::F4},        {"f5", keys::F5},
    {"f6", keys::F6},        {"f7", keys::F7},
    {"f8", keys::F8},        {"f9", keys::F9},
    {"f10", keys::F10},      {"f11", keys::F11},
    {"f12", keys::F12},
};

// "code:" names a one-character key by its code page 437 number (1-255), "scan:" a key without
// a character by its scan-code character (0-255): the keys that have no plainer name.
constexpr std::string_view CodePrefix = "code:";
constexpr std::string_view ScanPrefix = "scan:";

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A decimal number of one to three digits, without a leading zero, at most 255.
std::optional<int> byteNumber(std::string_view text) {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    return value;
}

bool isPrintableName(unsigned char c) { return c > 32 && c < 127; }

}  // namespace

std::optional<std::string> keyForName(std::string_view name) {
    // A single printable character is itself, so "y" and "Y" stay two keys.
    if (name.size() == 1 && isPrintableName(static_cast<unsigned char>(name[0]))) return std::string(name);
    const std::string lower = lowerCase(name);
    for (const NamedKey& key : namedKeys) {
        if (key.name == lower) return std::string(key.text);
    }
    if (lower.starts_with(CodePrefix)) {
        const std::optional<int> code = byteNumber(std::string_view(lower).substr(CodePrefix.size()));
        if (!code || *code == 0) return std::nullopt;  // NUL only ever begins a two-character key
        return std::string(1, static_cast<char>(*code));
    }
    if (lower.starts_with(ScanPrefix)) {
        const std::optional<int> scan = byteNumber(std::string_view(lower).substr(ScanPrefix.size()));
        if (!scan) return std::nullopt;
        return std::string(1, '\0') + static_cast<char>(*scan);
    }
    return std::nullopt;
}

std::optional<std::string> nameForKey(std::string_view key) {
    for (const NamedKey& named : namedKeys) {
        if (named.text == key) return std::string(named.name);
    }
    if (key.size() == 1 && key[0] != '\0') {
        const auto c = static_cast<unsigned char>(key[0]);
        // '#' after a blank starts a comment, so it is written by number.
        if (isPrintableName(c) && c != '#') return std::string(key);
        return std::string(CodePrefix) + std::to_string(c);
    }
    if (key.size() == 2 && key[0] == '\0')
        return std::string(ScanPrefix) + std::to_string(static_cast<unsigned char>(key[1]));
    return std::nullopt;
}

}  // namespace platform::script
