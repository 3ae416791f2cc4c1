// What the browser's key events mean to the game: a key event's `key` value (the player's
// layout already applied: "a", "Enter", "ArrowUp", "é") becomes the key texts of platform/keys.h,
// and whether the page keeps the key from the browser. Used by the browser backend for the
// keyboard and for the touch buttons and the name field, which speak in the same names.
// Pure: no browser here, so the tests run it natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

struct DomKeyMeaning {
    std::vector<std::string> keys;  // what goes into the keyboard buffer, in order
    bool taken = false;             // the game uses it: the browser must not (no scrolling, no help page)
    bool toggleFullScreen = false;  // Alt+Enter: the page's full screen, as in the window
};

struct DomModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The meaning of a key-down event whose `key` is `key`. F5, F11, F12 and shortcuts with Ctrl or
// Cmd stay the browser's (reload, full screen, developer tools, closing the tab); a key that
// only modifies or composes ("Shift", "Dead") means nothing.
DomKeyMeaning meaningOfDomKey(std::string_view key, DomModifiers modifiers = {});

}  // namespace platform::web
