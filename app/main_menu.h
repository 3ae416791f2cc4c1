// The title screen and the hub of the game. Called once by the program, after start-up.
#pragma once

namespace app {

// The menu's loop: draws the title screen afresh, runs the marker, and does what the key that
// stopped it asks for: a game, the score board or the erase dialog, each of which returns here,
// or the exit sequence, which ends the program. Never returns.
[[noreturn]] void mainMenu();

}  // namespace app
