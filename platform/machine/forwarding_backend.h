// A backend that stands in front of another and passes every hook on to it unchanged. The
// recorder (platform/script/) and the harness's watched run (platform/headless/) derive from it
// and override only the hooks they add something to, calling the base to pass the hook on. A
// hook added to Backend is added here, so no wrapper can drop it; its row in
// tests/headless/forwarding_backend_test.cpp shows that it reaches the inner backend.
#pragma once

#include "platform/machine/backend.h"

namespace platform {

class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    void keepPace(Machine& machine) override { inner_.keepPace(machine); }
    Nanos idleUntil(Machine& machine, Nanos until) override { return inner_.idleUntil(machine, until); }
    void toneQueued(const QueuedTone& tone) override { inner_.toneQueued(tone); }
    void fatalShown(Machine& machine, std::string_view message) override { inner_.fatalShown(machine, message); }
    void programEnded(Machine& machine, int status) override { inner_.programEnded(machine, status); }
    void lineEditing(Machine& machine, bool editing) override { inner_.lineEditing(machine, editing); }
    int filesChanged(Machine& machine) override { return inner_.filesChanged(machine); }
    void playTicked(Machine& machine, const PlayState& state) override { inner_.playTicked(machine, state); }
    void outcomeReported(Machine& machine, std::string_view line) override { inner_.outcomeReported(machine, line); }
    void menuEntered(Machine& machine) override { inner_.menuEntered(machine); }

private:
    Backend& inner_;
};

}  // namespace platform
