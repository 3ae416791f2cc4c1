// Something that watches a replay as it runs, beside the harness's own backend: it sees modeled
// time pass, the tones and the end, and may read the machine's screen at any of those moments.
// The video export is one (video/); replay() takes it.
#pragma once

#include <string>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"

namespace platform::headless {

class RunWatcher {
public:
    virtual ~RunWatcher() = default;
    // Modeled time has reached machine.now(), before the harness carries out the commands due
    // then. Called after every step of the program; must be cheap when the watcher wants nothing.
    virtual void reached(const Machine& machine) = 0;
    // A tone has been queued.
    virtual void toneQueued(const QueuedTone& tone) = 0;
    // A play tick is over (platform.h's reportPlayTick), before the harness checks it.
    virtual void playTicked(const Machine& /*machine*/, const PlayState& /*state*/) {}
    // The run ends at modeled time `at`: the program's own end (at is machine.now()), or the
    // script's last moment (the program has gone one step past it).
    virtual void ended(const Machine& machine, Nanos at) = 0;
};

// Thrown by a watcher that cannot go on (a video that cannot be written): the run stops at once
// and the harness exits with status 2 and the message. Not a std::exception, so that no handler
// in the game takes it.
struct WatcherFailed {
    std::string message;
};

}  // namespace platform::headless
