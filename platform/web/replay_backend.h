// A recording played back on the page: stands between the machine and the browser backend,
// presses the recording's keys at their modeled moments (and nothing the player presses), never
// lets a wait for a key pass the next of them, ends the program where the recording ends, and
// keeps the score file away from the player's. The browser backend still paces it to real time,
// shows it and sounds it, so it plays as it was played. Made by runInBrowser for a #replay link.
#pragma once

#include <cstddef>

#include "platform/machine/forwarding_backend.h"
#include "platform/script/script.h"
#include "platform/web/web_backend.h"

namespace platform::web {

class ReplayBackend final : public ForwardingBackend {
public:
    ReplayBackend(BrowserBackend& inner, script::Script script);

    void keepPace(Machine& machine) override;
    Nanos idleUntil(Machine& machine, Nanos until) override;
    void lineEditing(Machine&, bool) override {}  // the recording types the name
    int filesChanged(Machine&) override { return 0; }  // the replay's scores last as long as it

private:
    // Presses what is due by now; ends the program at a close or past the recording's end.
    void playDue(Machine& machine);
    Nanos nextAt() const;

    BrowserBackend& browser_;
    script::Script script_;
    std::size_t next_ = 0;
};

}  // namespace platform::web
