// The end of a game that has won all 35 levels.
#pragma once

namespace game {

// The yellow-framed praise, the two sound sequences and the high-score entry; then the game is
// over. Does not return to its caller.
[[noreturn]] void celebrateVictory();

}  // namespace game
