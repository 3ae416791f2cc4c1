#include "platform/sdl/sdl_keys.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform::sdl {

namespace {

bool isAlt(Uint16 modifiers) { return (modifiers & (KMOD_ALT | KMOD_MODE)) != 0; }

bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER; }

// Keys that a PC gives without a character, by the name of their scan code.
std::string_view namedKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: return keys::Esc;
    case SDLK_BACKSPACE: return keys::Backspace;
    case SDLK_TAB: return keys::Tab;
    case SDLK_UP: return keys::Up;
    case SDLK_DOWN: return keys::Down;
    case SDLK_LEFT: return keys::Left;
    case SDLK_RIGHT: return keys::Right;
    case SDLK_HOME: return keys::Home;
    case SDLK_END: return keys::End;
    case SDLK_PAGEUP: return keys::PageUp;
    case SDLK_PAGEDOWN: return keys::PageDown;
    case SDLK_INSERT: return keys::Insert;
    case SDLK_DELETE: return keys::Delete;
    case SDLK_F1: return keys::F1;
    case SDLK_F2: return keys::F2;
    case SDLK_F3: return keys::F3;
    case SDLK_F4: return keys::F4;
    case SDLK_F5: return keys::F5;
    case SDLK_F6: return keys::F6;
    case SDLK_F7: return keys::F7;
    case SDLK_F8: return keys::F8;
    case SDLK_F9: return keys::F9;
    case SDLK_F10: return keys::F10;
    case SDLK_F12: return keys::F12;
    default: return {};
    }
}

// With Num Lock off the keypad is a second set of cursor keys, as on a PC.
std::string_view keypadWithoutNumLock(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_8: return keys::Up;
    case SDLK_KP_2: return keys::Down;
    case SDLK_KP_4: return keys::Left;
    case SDLK_KP_6: return keys::Right;
    case SDLK_KP_7: return keys::Home;
    case SDLK_KP_1: return keys::End;
    case SDLK_KP_9: return keys::PageUp;
    case SDLK_KP_3: return keys::PageDown;
    case SDLK_KP_0: return keys::Insert;
    case SDLK_KP_PERIOD: return keys::Delete;
    default: return {};
    }
}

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

bool togglesFullScreen(SDL_Keycode key, Uint16 modifiers) {
    return key == SDLK_F11 || (isEnter(key) && (modifiers & KMOD_ALT) != 0);
}

std::string keyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
    if (togglesFullScreen(key, modifiers)) return {};
    if (isEnter(key)) return std::string(keys::Enter);
    if (std::string_view named = namedKey(key); !named.empty()) return std::string(named);
    if ((modifiers & KMOD_NUM) == 0) {
        if (std::string_view pad = keypadWithoutNumLock(key); !pad.empty()) return std::string(pad);
    }
    // Ctrl+A is 1 … Ctrl+Z is 26, as on a PC; the keycode follows the layout. AltGr (which some
    // systems report as Ctrl+Alt) types characters, which come as text.
    if ((modifiers & KMOD_CTRL) != 0 && !isAlt(modifiers) && key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>(key - SDLK_a + 1));
    return {};
}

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

}  // namespace platform::sdl
