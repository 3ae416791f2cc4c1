// The window's rounds for a score board (`lullaway --board URL`): between two rounds the game of
// the round before is sent with its challenge and the board's answer is shown on the page (its
// rank, its reason for refusing, or that it could not be reached); then a challenge is taken for
// the next round. Each request runs on a thread of its own while the page waits through the
// platform. The local score file's entry is the game's own work and is never touched here.
#pragma once

#include <string>

#include "platform/sdl/window.h"

namespace programs {

// The hook that runs between the rounds, for the board at `url` (as boardUrlProblem accepts it).
platform::BetweenRounds boardSession(const std::string& url);

}  // namespace programs
