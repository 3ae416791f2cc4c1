// The program's regular end, which Esc on the title screen starts: the title screen taken
// apart, the author line, a yellow line sweeping the screen black, and the end of the program.
#pragma once

#include <string_view>

namespace app {

// Shown alone for a while before the sweep; 26 characters.
inline constexpr std::string_view authorLine = "Thank you for playing! Bye";
static_assert(authorLine.size() == 26);

// Expects the title screen as the main menu leaves it, with the marker standing where the
// menu's most recent putImage put it. Reads no key. Ends the program.
[[noreturn]] void exitSequence();

}  // namespace app
