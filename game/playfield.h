// The playfield's frame: the border in a colour, the black field inside it and its 100 stars.
// Drawn by every level's setup, and in yellow by the victory.
#pragma once

namespace game {

// The border from row 15 down in `borderColour`, the black field (9, 24)-(629, 339), and 100
// white stars from the next 200 random values, each in columns 20 to 620 and rows 30 to 330.
void drawPlayfield(int borderColour);

}  // namespace game
