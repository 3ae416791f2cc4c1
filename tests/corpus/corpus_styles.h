// The corpus's generated players: from a number alone, a recording of one of several styles of
// play (careless, timing out, quitting, pausing, typing a name with every editing key, visiting
// the board and the erase dialog, hammering the keyboard), each key at a moment drawn from the
// number. The keys do not depend on how the game answers, so the same number always gives the
// same recording, whatever the rules; what the game makes of it is pinned in the corpus.
#pragma once

#include <cstdint>
#include <string>

namespace corpus {

inline constexpr int StyleCount = 7;
const char* styleName(int style);

// The recording for `number` (its style is number % StyleCount): header, keys, end line.
std::string generatedRecording(std::uint64_t number, const std::string& version);

}  // namespace corpus
