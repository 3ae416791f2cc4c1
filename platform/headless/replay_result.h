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
    int exitStatus = 0;               // the harness's: 0, or 2 when a picture could not be written
    std::string error;                // why, when exitStatus is 2
    std::optional<int> programStatus; // the program's, when it ended by itself (not when stopped)
    Nanos endedAt = 0;      // modeled time at which the run ended
    std::array<Page, 2> pages{};
    int visiblePage = 0;

    const Page& visible() const { return pages[visiblePage]; }
    std::uint8_t pixel(int x, int y) const { return visible()[y * ScreenWidth + x]; }
};

}  // namespace platform::headless
