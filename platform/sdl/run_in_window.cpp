// runInWindow: the window backend around the game, started at the real local time of day.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

namespace platform {

namespace {

// Nanoseconds since the last local midnight.
Nanos localTimeOfDay() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    Nanos fraction = duration_cast<nanoseconds>(now - system_clock::from_time_t(seconds)).count();
    if (fraction < 0 || fraction >= 1'000'000'000) fraction = 0;
    const Nanos whole = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
    return whole * 1'000'000'000 + fraction;
}

}  // namespace

int runInWindow(const std::function<void()>& program, const WindowOptions& options) {
    std::unique_ptr<sdl::WindowBackend> backend;
    try {
        backend = std::make_unique<sdl::WindowBackend>(options);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "lullaway: %s\n", error.what());
        return 1;
    }
    return runProgram(*backend, localTimeOfDay(), program);
}

}  // namespace platform
