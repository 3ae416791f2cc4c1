#include "platform/web/replay_backend.h"

#include <algorithm>
#include <utility>

#include "platform/machine/machine.h"

namespace platform::web {

ReplayBackend::ReplayBackend(BrowserBackend& inner, script::Script script)
    : ForwardingBackend(inner), browser_(inner), script_(std::move(script)) {
    browser_.ignorePlayer();
}

Nanos ReplayBackend::nextAt() const {
    for (std::size_t i = next_; i < script_.commands.size(); ++i) {
        if (script_.commands[i].kind != script::Command::Kind::Picture) return script_.commands[i].at;
    }
    return script_.end + 1;
}

void ReplayBackend::playDue(Machine& machine) {
    for (; next_ < script_.commands.size() && script_.commands[next_].at <= machine.now(); ++next_) {
        const script::Command& command = script_.commands[next_];
        // A picture is the harness's affair: a recording never decides where the page writes.
        if (command.kind == script::Command::Kind::Key) browser_.pressFromRecording(machine, command.key);
        else if (command.kind == script::Command::Kind::Close) machine.close();  // as the window's close does
    }
    // A close held during the name entry lets the program store the name and end by itself.
    if (machine.now() > script_.end && !machine.closeHeld()) machine.stop(0);
}

void ReplayBackend::keepPace(Machine& machine) {
    playDue(machine);
    ForwardingBackend::keepPace(machine);
}

Nanos ReplayBackend::idleUntil(Machine& machine, Nanos until) {
    playDue(machine);
    return ForwardingBackend::idleUntil(machine, std::min(until, nextAt()));
}

}  // namespace platform::web
