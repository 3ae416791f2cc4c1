// The title screen and the hub of the game.
#pragma once

namespace app {

// Enters the main menu afresh. Called from anywhere (the end of a game, the erase dialog), it
// leaves whatever called it behind for good: nothing of the caller stays on the stack.
[[noreturn]] void mainMenu();

}  // namespace app
