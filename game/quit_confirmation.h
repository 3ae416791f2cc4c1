// The question that Esc during play asks on page 1.
#pragma once

namespace game {

// Returns, with page 0 shown and untouched, when the player declines; a Y or y abandons the
// game, which does not return here.
void confirmQuit();

}  // namespace game
