// The game's icon at any size, drawn as the first level looks: the red ball, taller than wide
// as the 640 × 350 display stretches it on its 4:3 monitor, in the middle of a black playfield
// tile framed in the level's blue, with a few stars from 128 pixels up. Every edge falls on a
// whole pixel, so each size is crisp; the ball loses its corner pixels, as the game's does, once
// it is 10 pixels wide. The build's icons (tools/make_icons.cpp) and the window's come from here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform::media {

// The ball the icon shows, as the game's start-up builds it: 20 × 20 in colour 4 (red), its four
// corner pixels colour 0. make_icons checks it against the game's own sprite.
Image iconBall();

// Where the icon's parts fall at `size` × `size`, in whole pixels.
struct IconLayout {
    int margin = 0;             // the see-through edge round the tile
    int frame = 0;              // the frame's width inside the tile
    int ballWidth = 0, ballHeight = 0;
    int notchWidth = 0, notchHeight = 0;  // a ball corner pixel, as the stretch shows it; 0: none
    int starWidth = 0, starHeight = 0;    // 0: no stars at this size
};
IconLayout iconLayout(int size);

// The icon as `size` × `size` pixels of 0xAARRGGBB, row by row.
std::vector<std::uint32_t> drawIcon(int size);

}  // namespace platform::media
