// The whole program, from start-up to its end; both the window program and the replay harness
// run it on their machine.
#pragma once

namespace app {

void runLullaway();

}  // namespace app
