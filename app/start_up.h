// The program's one-time preparation before the title screen.
#pragma once

namespace app {

// Selects the display, seeds the random sequence, sets the score to 0 and builds every image,
// drawing them on page 0 while blank page 1 is shown. Returns with blank page 0 shown.
void startUp();
// The marker and the ball, drawn on the active page, captured, and cleared away again; the ball
// is built by game/, whose sprite it is.
void buildSprites();

}  // namespace app
