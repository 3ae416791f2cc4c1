// The board as a page: plain HTML and CSS in the game's look (the score board's bevelled grey
// frame on black, the best entry in yellow), each entry linking to its replay in the page.
#pragma once

#include <string>
#include <vector>

#include "board/store.h"

namespace board {

// `first` is the rank of entries[0].
std::string boardPage(const std::vector<Entry>& entries, long first);
// A page that fetches game `id`'s recording and opens it in the game's page at /play/.
std::string replayPage(std::int64_t id);

}  // namespace board
