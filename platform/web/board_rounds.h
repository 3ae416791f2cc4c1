// Games for a shared score board in the browser: when the page has a board (board_link.js), the
// program runs as rounds (platform/script/board_round.h), each started afresh from a challenge's
// clock, and each finished game is handed to the page to be sent.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/machine/nanos.h"
#include "platform/web/browser.h"
#include "platform/web/page_options.h"

namespace platform::web {

// Whether the page plays for a board (its address names one, or a board serves it).
bool pageHasBoard();

// Plays rounds until the program ends by itself; gives its exit status, or nothing when the
// first challenge found that there is no board after all (the program is then run as usual). A round without a
// challenge (the board could not be reached) starts at `timeOfDay()` and its game stays local.
// Each round's recording states the score file it starts from, as `scoreFile` reads it, so that
// the board's replay asks for a name exactly when the page's game did. `lastRound` holds the
// last round's recording, for the page's "Save this game".
std::optional<int> playBoardRounds(const PageOptions& options, const std::function<Nanos()>& timeOfDay, const ScoreFileReader& scoreFile,
                    const std::function<void()>& program, const std::string& version, std::string& lastRound);

}  // namespace platform::web
