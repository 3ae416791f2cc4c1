/*
 * Builds a headless backend for the script, puts a watcher around it when one is given, runs the
 * program on it and returns the filled result. The public functions differ only in whether event
 * lines are kept and whether the script is parsed first; all go through run. The exceptions that
 * stop a program early end in runIn, which turns them into an exit status and a message.
 */
#include "platform/headless/replay.h"

#include <optional>

#include "platform/headless/headless_backend.h"
#include "platform/headless/score_folder.h"
#include "platform/headless/watched_backend.h"
#include "platform/machine/machine.h"

namespace platform::headless {

namespace {

void runIn(ReplayResult& result, Backend& outer, const script::Script& script,
           const std::function<void()>& program) {
    try {
        runProgram(outer, script.startOfDay, program);
    } catch (const ScriptFinished&) {
        // The script has run out and the program was stopped where it stood: no end line.
    } catch (const PictureFailed& failure) {
        result.exitStatus = 2;
        result.error = failure.message;
    } catch (const WatcherFailed& failure) {
        result.exitStatus = 2;
        result.error = failure.message;
    } catch (const Drifted& drift) {
        result.drift = drift.message;
    }
    // Drift comes from the exception above or from the backend, when the program ended before the
    // recording's last check. A status of 2 already set stays.
    if (!result.drift.empty() && result.exitStatus == 0) {
        result.exitStatus = ReplayResult::DriftStatus;
        result.error = result.drift;
    }
}

ReplayResult run(const script::Script& script, const std::function<void()>& program, std::ostream* events,
                 HeadlessBackend::EventCopy copy, RunWatcher* watcher) {
    ReplayResult result;
    HeadlessBackend backend(script, result, events, copy);
    // Declared after backend, which it wraps, so it is destroyed first.
    std::optional<WatchedBackend> watched;
    if (watcher != nullptr) watched.emplace(backend, *watcher, script.end);
    Backend& outer = watched ? static_cast<Backend&>(*watched) : backend;
    if (!script.hasScores) {
        runIn(result, outer, script, program);
        return result;
    }
    // The recording's own score table, in a folder of the run's own.
    std::optional<ScoreFolder> folder;
    // On failure the program never starts, and the result carries only the status and the reason.
    try {
        folder.emplace(script.scoreFile);
    } catch (const std::runtime_error& error) {
        result.exitStatus = 2;
        result.error = error.what();
        return result;
    }
    // The folder has become the current one, so relative picture paths need the folder that was
    // current before.
    backend.setPictureFolder(folder->outside());
    runIn(result, outer, script, program);
    // Read while the folder still exists: its destructor, on return, deletes the file.
    result.scoreFile = folder->scoreFile();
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
