// F12 in the window: the shown page is saved as the window draws it at 1280 × 960 and as the
// page itself (platform/media/screenshot.h), on a thread of its own so that play does not stop
// for the encoding. A line on standard error names the files or says why there are none; a
// screenshot never stops the game. Owned by the window backend.
#pragma once

#include <string>
#include <thread>

#include "platform/machine/screen.h"

namespace platform::realtime {

class Screenshots {
public:
    // Pictures go to `folder`; empty: the current one.
    explicit Screenshots(std::string folder) : folder_(std::move(folder)) {}
    ~Screenshots();  // waits for the picture being written
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    // Takes `page` as it is now, named by the local time now; one screenshot is written at a
    // time, in the order they were taken.
    void take(const Page& page);

private:
    std::string folder_;
    std::thread writer_;
};

}  // namespace platform::realtime
