// What the game's reports (platform.h) become: the outcome lines the harness prints, and the
// short hash of a play tick's state that a recording carries and its replay checks. The one
// place both the recorder and the harness take them from.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/nanos.h"
#include "platform/platform.h"

namespace platform {

// "level N SCORE", "game SCORE LEVEL HOW" (timeout, victory, quit), "name \"TEXT\"" with the
// name's bytes escaped (escaped_text.h).
std::string levelWonLine(float level, float score);
std::string gameEndedLine(float score, float level, GameEnd how);
std::string nameEnteredLine(std::string_view name);

// A play tick's state in parts, each hashed to 16 bits on its own, so that a replay that
// drifts can say which part differs first. Written as 28 hex digits, four a part, in the order
// of the parts.
struct StateHash {
    static constexpr int Parts = 7;
    static constexpr std::array<const char*, Parts> PartNames{"ball", "velocity", "level", "time left",
                                                              "score", "random sequence", "clock"};
    std::array<std::uint16_t, Parts> parts{};

    bool operator==(const StateHash&) const = default;
};

// The state's parts with the random sequence's position and the modeled time of the tick.
StateHash hashState(const PlayState& state, std::uint32_t randomState, Nanos now);
std::string stateHashText(const StateHash& hash);
// Nothing unless the text is exactly 28 hex digits (either case).
std::optional<StateHash> stateHashFromText(std::string_view text);
// The names of the parts in which `got` differs from `expected`, joined with ", ".
std::string differingParts(const StateHash& expected, const StateHash& got);

}  // namespace platform
