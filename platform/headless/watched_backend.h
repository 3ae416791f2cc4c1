// The harness's backend with a watcher beside it (the video export): every hook goes on to the
// harness (ForwardingBackend), and the watcher sees each moment and each play tick before the
// harness acts on it, each tone, and the run's end. A wait for a key that blocks draws nothing,
// so idleUntil is only passed on: the watcher sees at its end the page it would have seen at
// every poll of it. Made by replay() when it is given a watcher.
#pragma once

#include "platform/headless/run_watcher.h"
#include "platform/machine/forwarding_backend.h"

namespace platform::headless {

class WatchedBackend final : public ForwardingBackend {
public:
    // `scriptEnd`: the script's last moment, where the run ends when the script runs out.
    WatchedBackend(Backend& harness, RunWatcher& watcher, Nanos scriptEnd)
        : ForwardingBackend(harness), watcher_(watcher), scriptEnd_(scriptEnd) {}

    void keepPace(Machine& machine) override;
    void toneQueued(const QueuedTone& tone) override;
    void playTicked(Machine& machine, const PlayState& state) override;
    void programEnded(Machine& machine, int status) override;

private:
    RunWatcher& watcher_;
    Nanos scriptEnd_;
};

}  // namespace platform::headless
