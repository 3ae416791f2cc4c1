// The progress line of a long video export on standard error: how much of the script's time is
// done, in percent, and how many times faster than real time it goes. It appears once the
// export has run for a second, and is redrawn in place on a terminal (a line every 10 s
// elsewhere). Used by the video export.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/machine/nanos.h"

namespace platform::video {

// "video: 42% of 1:00.0, 12.3 times real time"
std::string progressText(Nanos done, Nanos total, double wallSeconds);

class Progress {
public:
    Progress(Nanos total, std::FILE* out = stderr);
    // The film has reached modeled time `done`.
    void update(Nanos done);
    // The export is complete, its film `length` long: the line, when it was shown, says so
    // and ends with a newline.
    void finish(Nanos length);

private:
    using Clock = std::chrono::steady_clock;
    Nanos total_;
    std::FILE* out_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point next_;
    Nanos done_ = 0;
    bool shown_ = false;
    int checks_ = 0;
};

}  // namespace platform::video
