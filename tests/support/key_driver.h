// Drives a program on the headless backend one key reading at a time. Whenever the keyboard
// buffer is found empty, the key it held has been read, and the driver's `nextKey` decides the
// next one; so in the menu the k-th key is read at the marker's k-th step. An observer sees the
// machine at every pace and at every key reading. Used by the app's tests of the whole program
// (tests/app/flow_driver.h) and the game's tests of play.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/machine/machine.h"
#include "platform/script/script.h"

namespace testsupport {

using platform::Machine;
using platform::Nanos;

struct Driver {
    // The next key to press once the last one has been read; nothing when there is none yet.
    // `read` counts the keys read so far.
    std::function<std::optional<std::string>(Machine&, int read)> nextKey;
    // At the pace right after the `read`-th key was read (the screen as it was when it was read,
    // unless the key made the program draw at once).
    std::function<void(Machine&, int read)> onRead;
    // At every pace.
    std::function<void(Machine&)> onPace;
};

// A key text as a string; its NUL, if any, kept.
inline std::string k(std::string_view key) { return std::string(key); }

// Presses the keys of a list one at a time, then nothing.
inline std::function<std::optional<std::string>(Machine&, int)> keyList(std::vector<std::string> keys) {
    return [keys = std::move(keys)](Machine&, int read) -> std::optional<std::string> {
        if (read < static_cast<int>(keys.size())) return keys[read];
        return std::nullopt;
    };
}

class DrivingBackend : public platform::headless::HeadlessBackend {
public:
    DrivingBackend(const platform::script::Script& script, platform::headless::ReplayResult& result, Driver& driver)
        : HeadlessBackend(script, result), driver_(driver) {}

    void keepPace(Machine& machine) override {
        char here = 0;
        deepest_ = std::min(deepest_, reinterpret_cast<std::uintptr_t>(&here));
        HeadlessBackend::keepPace(machine);
        if (driver_.onPace) driver_.onPace(machine);
        if (waiting_ && machine.keys().size() == 0) {
            waiting_ = false;
            ++read_;
            if (driver_.onRead) driver_.onRead(machine, read_);
        }
        if (!waiting_ && driver_.nextKey) {
            if (std::optional<std::string> key = driver_.nextKey(machine, read_)) {
                machine.keys().press(*key);
                waiting_ = true;
            }
        }
    }

    // The driver may press a key at any pace, so a wait for a key is polled poll by poll.
    Nanos idleUntil(Machine& machine, Nanos) override { return machine.now(); }

    // The deepest the stack has reached at any pace: the lowest address of a local here.
    std::uintptr_t deepestStack() const { return deepest_; }
    int keysRead() const { return read_; }

private:
    Driver& driver_;
    bool waiting_ = false;
    int read_ = 0;
    std::uintptr_t deepest_ = UINTPTR_MAX;
};

struct DrivenRun {
    platform::headless::ReplayResult result;
    std::uintptr_t deepestStack = 0;
    int keysRead = 0;
};

// Runs `program` from the given time of day ("HH:MM:SS.hh") for at most `millis` of modeled
// time, or until it ends.
inline DrivenRun runDriven(const std::function<void()>& program, Driver driver, long long millis,
                           const std::string& clock = "00:00:00.00") {
    const platform::script::Script script =
        platform::script::parseScript("clock " + clock + "\nwait " + std::to_string(millis) + "\n");
    DrivenRun run;
    DrivingBackend backend(script, run.result, driver);
    try {
        platform::runProgram(backend, script.startOfDay, program);
    } catch (const platform::headless::ScriptFinished&) {
        // The time given has run out; the pages are kept as they were.
    }
    run.deepestStack = backend.deepestStack();
    run.keysRead = backend.keysRead();
    return run;
}

}  // namespace testsupport
