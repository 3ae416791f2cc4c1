// The whole program: the one-time start-up, then the main menu, which never returns; the
// program ends in the exit sequence (or in the fatal report of the score file).
#include "app/program.h"

#include "app/main_menu.h"
#include "app/start_up.h"

namespace app {

void runLullaway() {
    startUp();
    mainMenu();
}

}  // namespace app
