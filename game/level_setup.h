// The first step of every level: the frame in the level's border colour, the stars, and the
// ball at rest in its starting place. Called by the level cycle of playGame.
#pragma once

namespace game {

// The border colour for the coming level n (level + 1): blue for 1 to 5, then green, cyan,
// red, light blue, light green and white, five levels each; 0 when n is no level at all.
int borderColorFor(float n);

// Clears the page and draws the playfield, 100 stars and the ball at (300, 170), at rest.
// When all 35 levels are won it celebrates the victory instead, which ends the game.
void setUpLevel();

}  // namespace game
