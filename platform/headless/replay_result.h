// What one replay leaves behind: the event lines, how the program and the harness ended, and
// both pages as they were at the end. Filled by the headless backend, returned by replay().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine/backend.h"
#include "platform/machine/screen.h"

namespace platform::headless {

struct ReplayResult {
    std::string events;               // the lines printed on standard output, each ended by '\n'
    int exitStatus = 0;               // the harness's: 0, 2 when a picture could not be written, DriftStatus
    static constexpr int DriftStatus = 4;  // a state check failed (drift says where)
    std::optional<std::string> scoreFile;  // with a scores line: the score file the run left, if any
    std::string error;                // why, when exitStatus is not 0
    std::string drift;                // where the replay left its recording's course: "LINE: what differs"
    std::optional<int> programStatus; // the program's, when it ended by itself (not when stopped)
    Nanos endedAt = 0;      // modeled time at which the run ended
    std::array<Page, 2> pages{};
    int visiblePage = 0;

    const Page& visible() const { return pages[visiblePage]; }
    std::uint8_t pixel(int x, int y) const { return visible()[y * ScreenWidth + x]; }
};

}  // namespace platform::headless
