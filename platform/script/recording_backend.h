// Records a session as a replay script: it stands between the machine and the backend that runs
// it (the window), passes every hook on (ForwardingBackend), and writes down what reaches the
// machine from outside: each key as it enters the keyboard buffer, at that modeled moment, the
// state hash of every so many play ticks, and how the program ended.
// Used by runInWindow for `lullaway --record FILE`.
#pragma once

#include <cstdint>

#include "platform/machine/forwarding_backend.h"
#include "platform/script/script_writer.h"

namespace platform::script {

class RecordingBackend final : public ForwardingBackend {
public:
    // A recording from the window writes the state hash of every eighth play tick: a replay that
    // drifts is caught within half a second of play, and an hour's session adds some 400 kB.
    static constexpr int DefaultCheckEvery = 8;

    RecordingBackend(Backend& inner, ScriptWriter& writer, int checkEvery = DefaultCheckEvery)
        : ForwardingBackend(inner), writer_(writer), checkEvery_(checkEvery) {}

    void keepPace(Machine& machine) override;
    Nanos idleUntil(Machine& machine, Nanos until) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;
    void lineEditing(Machine& machine, bool editing) override;
    int filesChanged(Machine& machine) override;
    void playTicked(Machine& machine, const PlayState& state) override;

private:
    void watchKeys(Machine& machine);

    ScriptWriter& writer_;
    int checkEvery_;
    std::int64_t ticks_ = 0;
    Machine* watched_ = nullptr;
    // Inside a call to the inner backend: an end that comes from there is the window being
    // closed, which the script states as `close`; any other end is the program's own.
    bool insideBackend_ = false;
};

}  // namespace platform::script
