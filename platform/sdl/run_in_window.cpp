// runInWindow: the window backend around the game, started at the real local time of day, with
// the recorder between them when the session is recorded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "platform/machine/machine.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"
#include "platform/sdl/interrupt.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window.h"

namespace platform {

namespace {

// Nanoseconds since the last local midnight, down to a whole hundredth: the PC clock shows no
// finer part, and a recording's clock line states it exactly.
Nanos localTimeOfDay() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    Nanos fraction = duration_cast<nanoseconds>(now - system_clock::from_time_t(seconds)).count();
    if (fraction < 0 || fraction >= NanosPerSecond) fraction = 0;
    const Nanos whole = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
    constexpr Nanos Hundredth = 10'000'000;
    return whole * NanosPerSecond + fraction / Hundredth * Hundredth;
}

}  // namespace

int runInWindow(const std::function<void()>& program, const WindowOptions& options) {
    std::unique_ptr<script::ScriptWriter> recording;
    if (!options.recordTo.empty()) {
        try {
            recording = std::make_unique<script::ScriptWriter>(options.recordTo);
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "lullaway: %s\n", error.what());
            return 2;
        }
    }
    std::unique_ptr<sdl::WindowBackend> backend;
    try {
        backend = std::make_unique<sdl::WindowBackend>(options);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "lullaway: %s\n", error.what());
        return 1;
    }
    const Nanos start = localTimeOfDay();
    int status = 0;
    if (!recording) {
        status = runProgram(*backend, start, program);
    } else {
        recording->start(start, options.recordVersion,
                         options.recordScoresUnknown ? nullptr : &options.recordScores);
        script::RecordingBackend recorder(*backend, *recording);
        status = runProgram(recorder, start, program);
    }
    if (status == sdl::InterruptedStatus && sdl::interrupt::came()) {
        // The window closes and the recording is complete before the signal ends the process.
        backend.reset();
        recording.reset();
        sdl::interrupt::endBySignal();
    }
    return status;
}

}  // namespace platform
