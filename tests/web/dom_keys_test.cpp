// The browser's key events as the game's keys: named keys, typed characters in code page 437,
// and what stays the browser's (its shortcuts and its own full screen).
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/web/dom_keys.h"

namespace platform::web {
namespace {

using namespace std::string_literals;

TEST(DomKeys, NamedKeysAndTypedCharactersBecomeTheGamesKeys) {
    struct Case {
        const char* key;
        DomModifiers modifiers;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Enter", {}, {"\r"}},
        {"Escape", {}, {"\x1b"}},
        {" ", {}, {" "}},
        {"ArrowUp", {}, {std::string(keys::Up)}},
        {"ArrowLeft", {}, {std::string(keys::Left)}},
        {"F1", {}, {std::string(keys::F1)}},
        {"F10", {}, {std::string(keys::F10)}},
        {"Backspace", {}, {"\b"}},
        {"y", {}, {"y"}},
        {"Y", {}, {"Y"}},
        {"\xC3\xA9", {}, {"\x82"}},                        // é is 130
        {"@", {true, true, false}, {"@"}},                 // AltGr, reported as Ctrl+Alt
        {"\xE2\x82\xAC", {}, {std::string(keys::NoGlyph)}},  // € has no code page 437 glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const DomKeyMeaning meaning = meaningOfDomKey(c.key, c.modifiers);
        EXPECT_EQ(meaning.keys, c.keys);
        EXPECT_TRUE(meaning.taken);
        EXPECT_FALSE(meaning.toggleFullScreen);
    }
}

TEST(DomKeys, TheBrowsersOwnKeysAndKeysThatTypeNothingAreLeftToIt) {
    struct Case {
        const char* key;
        DomModifiers modifiers;
    };
    const Case cases[] = {
        {"F5", {}}, {"F11", {}}, {"F12", {}}, {"r", {true, false, false}}, {"w", {false, false, true}},
        {"ArrowUp", {false, false, true}}, {"Shift", {}}, {"Dead", {}}, {"Unidentified", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const DomKeyMeaning meaning = meaningOfDomKey(c.key, c.modifiers);
        EXPECT_TRUE(meaning.keys.empty());
        EXPECT_FALSE(meaning.taken);
    }
    const DomKeyMeaning altEnter = meaningOfDomKey("Enter", {false, true, false});
    EXPECT_TRUE(altEnter.toggleFullScreen);
    EXPECT_TRUE(altEnter.taken);
    EXPECT_TRUE(altEnter.keys.empty());
}

}  // namespace
}  // namespace platform::web
