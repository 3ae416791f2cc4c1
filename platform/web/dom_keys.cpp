#include "platform/web/dom_keys.h"

#include <array>
#include <utility>

#include "platform/keys.h"
#include "platform/machine/typed_keys.h"

namespace platform::web {

namespace {

// Keys that a PC gives without a character, by the names of the key events' `key` values.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> namedKeys{{
    {"Enter", keys::Enter},     {"Escape", keys::Esc},       {"Esc", keys::Esc},
    {"Backspace", keys::Backspace}, {"Tab", keys::Tab},
    {"ArrowUp", keys::Up},      {"ArrowDown", keys::Down},   {"ArrowLeft", keys::Left},
    {"ArrowRight", keys::Right}, {"Home", keys::Home},       {"End", keys::End},
    {"PageUp", keys::PageUp},   {"PageDown", keys::PageDown}, {"Insert", keys::Insert},
    {"Delete", keys::Delete},   {"F1", keys::F1},            {"F2", keys::F2},
    {"F3", keys::F3},           {"F4", keys::F4},            {"F6", keys::F6},
    {"F7", keys::F7},           {"F8", keys::F8},            {"F9", keys::F9},
    {"F10", keys::F10},
}};

// Whether `key` is one character (one code point of UTF-8), as a key that types text is.
bool isOneCharacter(std::string_view key) {
    if (key.empty()) return false;
    const auto first = static_cast<unsigned char>(key[0]);
    const std::size_t length = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3 : 4;
    return key.size() == length;
}

}  // namespace

DomKeyMeaning meaningOfDomKey(std::string_view key, DomModifiers modifiers) {
    DomKeyMeaning meaning;
    // Cmd is the browser's on every system, and so are Ctrl's shortcuts; AltGr, which some
    // systems report as Ctrl+Alt, types characters.
    const bool shortcut = modifiers.meta || (modifiers.ctrl && !modifiers.alt);
    if (shortcut) return meaning;
    if (key == "Enter" && modifiers.alt) {
        meaning.taken = true;
        meaning.toggleFullScreen = true;
        return meaning;
    }
    for (const auto& [name, text] : namedKeys) {
        if (key == name) {
            meaning.keys.emplace_back(text);
            meaning.taken = true;
            return meaning;
        }
    }
    if (isOneCharacter(key)) {
        meaning.keys = keysFromText(key);
        meaning.taken = true;
    }
    return meaning;
}

}  // namespace platform::web
