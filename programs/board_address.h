// What the window takes from a player and from a board without a network: the board's address
// as `--board URL` gives it, and a challenge's clock as the board writes it. Pure; used by the
// window's options and its board link, tested by tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace programs {

// What is wrong with the board's address (not http:// or https://, no host, a blank or a
// control character in it), or empty.
std::string boardUrlProblem(std::string_view url);

// "HH:MM:SS.hh" as nanoseconds since midnight; nothing when it does not read exactly so.
std::optional<long long> clockFromText(std::string_view text);

}  // namespace programs
