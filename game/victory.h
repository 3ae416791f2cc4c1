// The end of a game that has won all 35 levels.
#pragma once

namespace game {

// The yellow-framed praise, the two sound sequences, the high-score entry, then the main menu.
// Never returns.
[[noreturn]] void celebrateVictory();

}  // namespace game
