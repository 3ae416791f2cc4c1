#include "platform/headless/replay.h"

#include <optional>

#include "platform/headless/headless_backend.h"
#include "platform/headless/watched_backend.h"
#include "platform/machine/machine.h"

namespace platform::headless {

namespace {

ReplayResult run(const script::Script& script, const std::function<void()>& program, std::ostream* events,
                 HeadlessBackend::EventCopy copy, RunWatcher* watcher) {
    ReplayResult result;
    HeadlessBackend backend(script, result, events, copy);
    std::optional<WatchedBackend> watched;
    if (watcher != nullptr) watched.emplace(backend, *watcher, script.end);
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
