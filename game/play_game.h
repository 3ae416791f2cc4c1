// One game, from Space on the title screen to its end. Called by the main menu.
#pragma once

namespace game {

// Sets level, time and score to 0 and runs the level cycle (setup, intro, play) until the game
// ends: a confirmed quit, a time-out or the victory, the last two after the high-score entry.
// Returns to the menu whichever way it ended.
void playGame();

}  // namespace game
