// Records a session as a replay script: it stands between the machine and the backend that runs
// it (the window), passes every hook on (ForwardingBackend), and writes down what reaches the machine from outside:
// each key as it enters the keyboard buffer, at that modeled moment, and how the program ended.
// Used by runInWindow for `lullaway --record FILE`.
#pragma once

#include "platform/machine/forwarding_backend.h"
#include "platform/script/script_writer.h"

namespace platform::script {

class RecordingBackend final : public ForwardingBackend {
public:
    RecordingBackend(Backend& inner, ScriptWriter& writer) : ForwardingBackend(inner), writer_(writer) {}

    void keepPace(Machine& machine) override;
    Nanos idleUntil(Machine& machine, Nanos until) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;
    void lineEditing(Machine& machine, bool editing) override;
    int filesChanged(Machine& machine) override;

private:
    void watchKeys(Machine& machine);

    ScriptWriter& writer_;
    Machine* watched_ = nullptr;
    // Inside a call to the inner backend: an end that comes from there is the window being
    // closed, which the script states as `close`; any other end is the program's own.
    bool insideBackend_ = false;
};

}  // namespace platform::script
