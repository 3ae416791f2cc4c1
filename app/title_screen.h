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

// The 300 stars of the title's starfield, each from the next two values of `next` and put where
// the game puts it with `plot(x, y, colour)`, in single precision: x = 640 r1, y = 350 r2 (a star
// at x = 640 or y = 350 is off the page). The menu draws them with the machine's random sequence
// and plotPoint; the tests draw the same stars on pictures of their own.
template <typename Next, typename Plot>
void scatterTitleStars(Next&& next, Plot&& plot) {
    for (int i = 0; i < 300; ++i) {
        const float r1 = next();
        const float r2 = next();
        plot(640.0f * r1, 350.0f * r2, 7);
    }
}

// Where the credit line comes to rest, whole.
inline constexpr int creditX = 181;
inline constexpr int creditY = 200;

// Shows page 0 and draws the whole title screen on it afresh, from a cleared page and a new
// starfield. Leaves the text colour at 15.
void drawTitleScreen();

}  // namespace app
