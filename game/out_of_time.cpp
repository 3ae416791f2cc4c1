// Placeholder until the game's endings exist.
#include "game/out_of_time.h"

#include "app/main_menu.h"
#include "platform/platform.h"

namespace game {

void outOfTime() {
    platform::moveTextCursor(10, 34);
    platform::printText("Out of time!", platform::Ending::Line);
    app::mainMenu();
}

}  // namespace game
