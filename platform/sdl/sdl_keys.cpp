#include "platform/sdl/sdl_keys.h"

#include "platform/keys.h"
#include "platform/machine/typed_keys.h"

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

}  // namespace

bool togglesFullScreen(SDL_Keycode key, Uint16 modifiers) {
    return key == SDLK_F11 || (isEnter(key) && (modifiers & KMOD_ALT) != 0);
}

bool takesScreenshot(SDL_Keycode key) { return key == SDLK_F12; }

std::string keyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
    if (togglesFullScreen(key, modifiers) || takesScreenshot(key)) return {};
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

std::vector<std::string> keysFromText(std::string_view utf8) { return platform::keysFromText(utf8); }

}  // namespace platform::sdl
