/*
 * Passes each hook on to the inner backend and hands the writer the keys, state hashes and close
 * or end, stamped with the machine's modeled time. Keys arrive through an observer attached on the
 * first paced, idle or fatal hook. A flag raised around calls into the inner backend lets
 * programEnded tell a close from the program's own end.
 */
#include "platform/script/recording_backend.h"

#include "platform/machine/machine.h"

namespace platform::script {

namespace {

// Marks a call into the inner backend for its length, however it leaves (a stop throws).
class Inside {
public:
    explicit Inside(bool& flag) : flag_(flag) { flag_ = true; }
    ~Inside() { flag_ = false; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    bool& flag_;
};

}  // namespace

void RecordingBackend::watchKeys(Machine& machine) {
    // Observing the same machine again would write each of its keys twice.
    if (watched_ == &machine) return;
    watched_ = &machine;
    machine.keys().observe([this, &machine](std::string_view key) { writer_.key(machine.now(), key); });
}

void RecordingBackend::keepPace(Machine& machine) {
    watchKeys(machine);
    // Only the change from not held to held is written, so a close that stays held over many calls
    // gives one entry.
    const bool heldBefore = machine.closeHeld();
    {
        Inside inside(insideBackend_);
        ForwardingBackend::keepPace(machine);
    }
    // A close held during the name entry does not end the program yet; it is written at its moment.
    if (!heldBefore && machine.closeHeld()) writer_.closed(machine.now());
}

Nanos RecordingBackend::idleUntil(Machine& machine, Nanos until) {
    watchKeys(machine);
    Inside inside(insideBackend_);
    return ForwardingBackend::idleUntil(machine, until);
}

void RecordingBackend::fatalShown(Machine& machine, std::string_view message) {
    watchKeys(machine);
    Inside inside(insideBackend_);
    ForwardingBackend::fatalShown(machine, message);
}

void RecordingBackend::lineEditing(Machine& machine, bool editing) {
    Inside inside(insideBackend_);
    ForwardingBackend::lineEditing(machine, editing);
}

int RecordingBackend::filesChanged(Machine& machine) {
    Inside inside(insideBackend_);
    return ForwardingBackend::filesChanged(machine);
}

void RecordingBackend::playTicked(Machine& machine, const PlayState& state) {
    // With checkEvery_ at 8, ticks 8, 16 and 24 are written; it divides, so it must not be zero.
    if (++ticks_ % checkEvery_ == 0) writer_.check(ticks_, hashState(state, machine.random().state(), machine.now()));
    ForwardingBackend::playTicked(machine, state);
}

void RecordingBackend::programEnded(Machine& machine, int status) {
    if (insideBackend_) writer_.closed(machine.now());
    else writer_.ended(machine.now());
    ForwardingBackend::programEnded(machine, status);
}

}  // namespace platform::script
