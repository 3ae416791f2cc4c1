/*
 * Decides for each hook whether the watcher or the harness hears of it first; a base call may
 * throw, so what the watcher must see comes before it.
 */
#include "platform/headless/watched_backend.h"

#include "platform/headless/headless_backend.h"
#include "platform/machine/machine.h"

namespace platform::headless {

void WatchedBackend::keepPace(Machine& machine) {
    watcher_.reached(machine);
    try {
        ForwardingBackend::keepPace(machine);
    } catch (const ScriptFinished&) {
        // The run ends at scriptEnd_ here, not at machine.now(), and the exception goes on to the
        // caller.
        watcher_.ended(machine, scriptEnd_);
        throw;
    }
}

void WatchedBackend::toneQueued(const QueuedTone& tone) {
    watcher_.toneQueued(tone);
    ForwardingBackend::toneQueued(tone);
}

void WatchedBackend::playTicked(Machine& machine, const PlayState& state) {
    watcher_.playTicked(machine, state);
    ForwardingBackend::playTicked(machine, state);
}

void WatchedBackend::programEnded(Machine& machine, int status) {
    ForwardingBackend::programEnded(machine, status);
    watcher_.ended(machine, machine.now());
}

}  // namespace platform::headless
