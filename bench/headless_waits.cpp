// Headless waits for a key: ten minutes of modeled time on a screen that waits for a key, and on
// the name entry with its blinking cursor, polled poll by poll and with the waits blocking; the
// modeled time reached must be the same, and the blocking run is the faster.
// Run by hand: build/bench/bench_headless_waits
#include <chrono>
#include <cstdio>
#include <functional>

#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace {

using namespace platform;

class PollingBackend : public headless::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    Nanos idleUntil(Machine& machine, Nanos) override { return machine.now(); }
};

template <typename Backend>
double run(const std::function<void()>& program, Nanos& endedAt) {
    const script::Script script = script::parseScript("wait 600000\n");
    headless::ReplayResult result;
    Backend backend(script, result);
    const auto begin = std::chrono::steady_clock::now();
    try {
        runProgram(backend, 0, program);
    } catch (const headless::ScriptFinished&) {
    }
    endedAt = result.endedAt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void compare(const char* name, const std::function<void()>& program) {
    Nanos polledEnd = 0, blockedEnd = 0;
    const double polled = run<PollingBackend>(program, polledEnd);
    const double blocked = run<headless::HeadlessBackend>(program, blockedEnd);
    std::printf("%s, 600 s of modeled time: polled %.4f s, blocking %.6f s of real time; same end: %s\n", name, polled,
                blocked, polledEnd == blockedEnd ? "yes" : "NO");
}

}  // namespace

int main() {
    compare("a wait for a key", [] {
        setScreenPages(0, 0);
        while (pollKey().empty()) {
        }
    });
    compare("the name entry", [] {
        setScreenPages(0, 0);
        readLine("What is your name ");
    });
}
