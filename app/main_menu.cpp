// Placeholder until the title screen exists: the program ends.
#include "app/main_menu.h"

#include "platform/platform.h"

namespace app {

void mainMenu() { platform::endProgram(); }

}  // namespace app
