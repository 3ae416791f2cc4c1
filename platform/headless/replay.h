// Runs a program on the headless backend under a script, in modeled time, deterministically:
// the engine of lullaway-replay and of the tests that drive the game by script.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

#include "platform/headless/replay_result.h"
#include "platform/headless/run_watcher.h"
#include "platform/script/script.h"

namespace platform::headless {

// Runs `program` from the script's time of day until it ends by itself or the script runs out;
// a picture that cannot be written stops it at once with exitStatus 2. Event lines go to
// `events` as they happen, when given, as well as into the result. A watcher, when given, sees
// the run as it goes (and may stop it with exitStatus 2 by throwing WatcherFailed).
ReplayResult replay(const script::Script& script, const std::function<void()>& program, std::ostream* events = nullptr,
                    RunWatcher* watcher = nullptr);

// The same, with the event lines written to `events` only: the result's `events` stays empty, so
// that a run of any length keeps no copy of what it printed. lullaway-replay runs this way.
ReplayResult streamReplay(const script::Script& script, const std::function<void()>& program, std::ostream& events,
                          RunWatcher* watcher = nullptr);

// The same as replay() above, parsing the script text first; throws ScriptError before anything runs.
ReplayResult replay(std::string_view scriptText, const std::function<void()>& program,
                    std::ostream* events = nullptr);

}  // namespace platform::headless
