// Placeholder until the game's endings exist.
#include "game/victory.h"

#include "app/main_menu.h"

namespace game {

void celebrateVictory() { app::mainMenu(); }

}  // namespace game
