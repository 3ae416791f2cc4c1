// The end of a game whose level ran out of time.
#pragma once

namespace game {

// Message, siren, the ball taken away and the high-score entry; then the game is over. Does not
// return to its caller.
[[noreturn]] void outOfTime();

}  // namespace game
