// The title screen as the main menu draws it on every entry: starfield, logo, the credit line
// sliding together, and the three prompt lines. Used by the main menu; the exit sequence takes
// the prompt lines away again.
#pragma once

#include <string_view>

namespace app {

struct PromptLine {
    int row;
    int column;
    std::string_view text;
    int nameColumn;  // where "Lullaway" is printed over it in green
};

inline constexpr PromptLine promptLines[] = {
    {19, 21, "Press the Space Bar to begin         ...", 50},
    {21, 19, "Press Enter to see the Lullaway score board.", 42},
    {23, 25, "Press Esc to Exit from         .", 48},
};

// Where the credit line comes to rest, whole.
inline constexpr int creditX = 181;
inline constexpr int creditY = 200;

// Shows page 0 and draws the whole title screen on it afresh, from a cleared page and a new
// starfield. Leaves the text colour at 15.
void drawTitleScreen();

}  // namespace app
