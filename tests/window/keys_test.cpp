// What the window's key events give the game: the PC's key texts for keys without a character,
// control characters for Ctrl+letter, code page 437 for typed text, and the full-screen keys
// kept from the game.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

namespace keys = platform::keys;
using platform::sdl::keyFromKeyDown;
using platform::sdl::keysFromText;
using platform::sdl::takesScreenshot;
using platform::sdl::togglesFullScreen;

TEST(WindowKeys, KeysWithoutACharacterGiveThePcKeyTexts) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        std::string_view text;
    };
    const Case cases[] = {
        {SDLK_RETURN, KMOD_NONE, keys::Enter}, {SDLK_KP_ENTER, KMOD_NUM, keys::Enter},
        {SDLK_ESCAPE, KMOD_NONE, keys::Esc},   {SDLK_BACKSPACE, KMOD_NONE, keys::Backspace},
        {SDLK_TAB, KMOD_NONE, keys::Tab},      {SDLK_UP, KMOD_NONE, keys::Up},
        {SDLK_DOWN, KMOD_SHIFT, keys::Down},   {SDLK_LEFT, KMOD_NONE, keys::Left},
        {SDLK_RIGHT, KMOD_NONE, keys::Right},  {SDLK_HOME, KMOD_NONE, keys::Home},
        {SDLK_END, KMOD_NONE, keys::End},      {SDLK_PAGEUP, KMOD_NONE, keys::PageUp},
        {SDLK_PAGEDOWN, KMOD_NONE, keys::PageDown}, {SDLK_INSERT, KMOD_NONE, keys::Insert},
        {SDLK_DELETE, KMOD_NONE, keys::Delete}, {SDLK_F1, KMOD_NONE, keys::F1},
        {SDLK_F10, KMOD_NONE, keys::F10},
        // With Num Lock off the keypad moves the cursor; with it on its digits come as text.
        {SDLK_KP_8, KMOD_NONE, keys::Up},      {SDLK_KP_8, KMOD_NUM, ""},
        {SDLK_KP_PERIOD, KMOD_NONE, keys::Delete},
        // Ctrl+letter is the control character, by the layout's letter.
        {SDLK_a, KMOD_LCTRL, "\x01"},          {SDLK_z, KMOD_RCTRL, "\x1a"},
        // Characters come as text, not from here; AltGr (Ctrl+Alt on some systems) types them.
        {SDLK_y, KMOD_NONE, ""},               {SDLK_SPACE, KMOD_NONE, ""},
        {SDLK_q, KMOD_LCTRL | KMOD_RALT, ""},  {SDLK_LSHIFT, KMOD_LSHIFT, ""},
        // The full-screen keys and the screenshot key never reach the game.
        {SDLK_F11, KMOD_NONE, ""},             {SDLK_RETURN, KMOD_LALT, ""},
        {SDLK_F12, KMOD_NONE, ""},             {SDLK_F12, KMOD_LSHIFT, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromKeyDown(c.key, c.mod), c.text) << SDL_GetKeyName(c.key);
}

TEST(WindowKeys, AltEnterAndF11ToggleTheFullScreen) {
    EXPECT_TRUE(togglesFullScreen(SDLK_F11, KMOD_NONE));
    EXPECT_TRUE(togglesFullScreen(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(togglesFullScreen(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(togglesFullScreen(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(togglesFullScreen(SDLK_F10, KMOD_LALT));
}

TEST(WindowKeys, F12TakesAScreenshotWhateverModifiersAreHeld) {
    EXPECT_TRUE(takesScreenshot(SDLK_F12));
    EXPECT_FALSE(takesScreenshot(SDLK_F11));
    EXPECT_FALSE(takesScreenshot(SDLK_PRINTSCREEN));  // the desktop's own
}

TEST(WindowKeys, TypedTextBecomesCodePage437OneKeyACharacter) {
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keysFromText("y"), Keys{"y"});
    EXPECT_EQ(keysFromText(" "), Keys{" "});
    EXPECT_EQ(keysFromText("ab"), (Keys{"a", "b"}));
    EXPECT_EQ(keysFromText("\xC3\xA9"), Keys{"\x82"});          // é
    EXPECT_EQ(keysFromText("\xC3\xB1!"), (Keys{"\xA4", "!"}));  // ñ
    const std::string noGlyph(keys::NoGlyph);
    EXPECT_EQ(keysFromText("\xE2\x82\xAC"), Keys{noGlyph});      // € has no glyph
    EXPECT_EQ(keysFromText("\xFF"), Keys{noGlyph});              // not UTF-8 at all
    EXPECT_EQ(keysFromText("\xE2\x82"), Keys{noGlyph});          // cut short
}

}  // namespace
