// What the window's key events mean to the game: the key texts of platform/keys.h for keys
// without a character, control characters for Ctrl+letter, and code page 437 characters for
// typed text (which follows the player's keyboard layout). Used by the window backend.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

// Alt+Enter and F11 switch between the window and the full screen; the game never sees them.
bool togglesFullScreen(SDL_Keycode key, Uint16 modifiers);

// F12 saves a screenshot; the game never sees it.
bool takesScreenshot(SDL_Keycode key);

// The key text of a key press that brings no text of its own (Enter, Esc, arrows, F1…),
// or "" for a key that gives text (letters, Space, digits: they come as text) or means nothing.
std::string keyFromKeyDown(SDL_Keycode key, Uint16 modifiers);

// One key text per character typed: its code page 437 character, or keys::NoGlyph (the shared
// conversion of platform/machine/typed_keys.h).
std::vector<std::string> keysFromText(std::string_view utf8);

}  // namespace platform::sdl
