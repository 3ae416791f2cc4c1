#include "platform/headless/replay.h"

#include <optional>

#include "platform/headless/headless_backend.h"
#include "platform/machine/machine.h"

namespace platform::headless {

namespace {

// The harness's backend with a watcher beside it, which sees each moment before the harness acts.
class Watched final : public Backend {
public:
    Watched(HeadlessBackend& harness, RunWatcher& watcher, const script::Script& script)
        : harness_(harness), watcher_(watcher), script_(script) {}

    void keepPace(Machine& machine) override {
        watcher_.reached(machine);
        try {
            harness_.keepPace(machine);
        } catch (const ScriptFinished&) {
            watcher_.ended(machine, script_.end);
            throw;
        }
    }
    // A wait for a key that blocks draws nothing, so the watcher sees at its end the page that
    // it would have seen at every poll of it.
    Nanos idleUntil(Machine& machine, Nanos until) override { return harness_.idleUntil(machine, until); }
    void toneQueued(const QueuedTone& tone) override {
        watcher_.toneQueued(tone);
        harness_.toneQueued(tone);
    }
    void fatalShown(Machine& machine, std::string_view message) override { harness_.fatalShown(machine, message); }
    void programEnded(Machine& machine, int status) override {
        harness_.programEnded(machine, status);
        watcher_.ended(machine, machine.now());
    }
    void lineEditing(Machine& machine, bool editing) override { harness_.lineEditing(machine, editing); }
    int filesChanged(Machine& machine) override { return harness_.filesChanged(machine); }

private:
    HeadlessBackend& harness_;
    RunWatcher& watcher_;
    const script::Script& script_;
};

ReplayResult run(const script::Script& script, const std::function<void()>& program, std::ostream* events,
                 HeadlessBackend::EventCopy copy, RunWatcher* watcher) {
    ReplayResult result;
    HeadlessBackend backend(script, result, events, copy);
    std::optional<Watched> watched;
    if (watcher != nullptr) watched.emplace(backend, *watcher, script);
    try {
        runProgram(watched ? static_cast<Backend&>(*watched) : backend, script.startOfDay, program);
    } catch (const ScriptFinished&) {
        // The script has run out and the program was stopped where it stood: no end line.
    } catch (const PictureFailed& failure) {
        result.exitStatus = 2;
        result.error = failure.message;
    } catch (const WatcherFailed& failure) {
        result.exitStatus = 2;
        result.error = failure.message;
    }
    return result;
}

}  // namespace

ReplayResult replay(const script::Script& script, const std::function<void()>& program, std::ostream* events,
                    RunWatcher* watcher) {
    return run(script, program, events, HeadlessBackend::EventCopy::Kept, watcher);
}

ReplayResult streamReplay(const script::Script& script, const std::function<void()>& program, std::ostream& events,
                          RunWatcher* watcher) {
    return run(script, program, &events, HeadlessBackend::EventCopy::NotKept, watcher);
}

ReplayResult replay(std::string_view scriptText, const std::function<void()>& program, std::ostream* events) {
    return replay(script::parseScript(scriptText), program, events);
}

}  // namespace platform::headless
