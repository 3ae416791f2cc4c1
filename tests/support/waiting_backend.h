// The headless backend for tests of the machine's waits for a key: it either blocks in them as
// the harness does or makes the machine poll one by one, and notes what it was asked, how often
// it blocked and how often it kept pace. Used by the key-wait tests and the whole-game run that
// compares blocking with polling.
#pragma once

#include <vector>

#include "platform/machine/costs.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine/machine.h"

namespace testsupport {

class WaitingBackend : public platform::headless::HeadlessBackend {
public:
    WaitingBackend(const platform::script::Script& script, platform::headless::ReplayResult& result, bool blocks)
        : HeadlessBackend(script, result), blocks_(blocks) {}

    platform::Nanos idleUntil(platform::Machine& machine, platform::Nanos until) override {
        asked.push_back({machine.now(), until});
        const platform::Nanos reached = blocks_ ? HeadlessBackend::idleUntil(machine, until) : machine.now();
        if (reached > machine.now() + platform::costs::KeyPoll) ++blocked;
        return reached;
    }
    void keepPace(platform::Machine& machine) override {
        ++paces;
        HeadlessBackend::keepPace(machine);
    }

    struct Ask {
        platform::Nanos now, until;
    };
    std::vector<Ask> asked;  // each wait: when it began and how long it might last
    int blocked = 0;         // the waits that let more than one poll pass at once
    long paces = 0;

private:
    bool blocks_;
};

}  // namespace testsupport
