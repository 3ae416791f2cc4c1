// How a game's three ends leave the level cycle: each ends its own screen, then calls endGame,
// which unwinds to playGame. Used only inside game/; nothing above it sees the exception.
#pragma once

namespace game {

// Thrown by endGame, caught by playGame alone.
struct GameOver {};

// The game is over: control goes back to playGame's caller, the main menu.
[[noreturn]] inline void endGame() { throw GameOver{}; }

}  // namespace game
