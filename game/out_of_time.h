// The end of a game whose level ran out of time.
#pragma once

namespace game {

// Message, siren, the ball taken away, the high-score entry, then the main menu. Never returns.
[[noreturn]] void outOfTime();

}  // namespace game
