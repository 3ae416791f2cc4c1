// Placeholder until the quit question exists: Esc ends the program.
#include "game/quit_confirmation.h"

#include "app/main_menu.h"

namespace game {

void confirmQuit() { app::mainMenu(); }

}  // namespace game
