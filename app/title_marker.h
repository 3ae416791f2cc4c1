// The marker that runs clockwise around the logo on the title screen, one key read per step,
// until a key that the main menu acts on. Used by the main menu.
#pragma once

#include <array>
#include <string>

namespace app {

// One edge of the lap: the first position, the step between positions, and how many there are.
struct LapEdge {
    int x, y;
    int stepX, stepY;
    int steps;
};

// Top, right, bottom, left: 396 steps a lap.
inline constexpr std::array<LapEdge, 4> lapEdges{{
    {80, 20, 3, 0, 157},    // x = 80 ... 548
    {550, 20, 0, 3, 41},    // y = 20 ... 140
    {550, 140, -3, 0, 157}, // x = 550 ... 82
    {80, 140, 0, -3, 41},   // y = 140 ... 20
}};

// The key that stopped the marker and where the marker stands: it is still on the screen there.
struct MarkerStop {
    std::string key;
    int x, y;
};

// Whether the main menu acts on a key: Space, Enter, Esc, and F10 on every edge of the lap.
bool menuActsOn(const std::string& key);

// Runs laps until a key that the menu acts on is read; every other key is used up and dropped.
// At every key reading exactly one marker stands on the screen.
MarkerStop runMarker();

}  // namespace app
