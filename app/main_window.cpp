// The window program: the game in a window of its own.
#include "app/program.h"
#include "platform/window.h"

int main() { return platform::runInWindow(app::runLullaway); }
