#include "platform/headless/replay.h"

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace platform::headless {

namespace {

ReplayResult run(const Script& script, const std::function<void()>& program, std::ostream* events,
                 HeadlessBackend::EventCopy copy) {
    ReplayResult result;
    HeadlessBackend backend(script, result, events, copy);
    try {
        runProgram(backend, script.startOfDay, program);
    } catch (const ScriptFinished&) {
        // The script has run out and the program was stopped where it stood: no end line.
    } catch (const PictureFailed& failure) {
        result.exitStatus = 2;
        result.error = failure.message;
    }
    return result;
}

}  // namespace

ReplayResult replay(const Script& script, const std::function<void()>& program, std::ostream* events) {
    return run(script, program, events, HeadlessBackend::EventCopy::Kept);
}

ReplayResult streamReplay(const Script& script, const std::function<void()>& program, std::ostream& events) {
    return run(script, program, &events, HeadlessBackend::EventCopy::NotKept);
}

ReplayResult replay(std::string_view scriptText, const std::function<void()>& program, std::ostream* events) {
    return replay(parseScript(scriptText), program, events);
}

}  // namespace platform::headless
