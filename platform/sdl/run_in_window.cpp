// runInWindow: the window backend around the game, started at the real local time of day, with
// the recorder between them when the session is recorded, or round after round for a board.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/machine/forwarding_backend.h"
#include "platform/machine/machine.h"
#include "platform/script/board_round.h"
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

// The part between two rounds runs as a program of its own on the window's machine; when it has
// done its work, its end is no end of the window's.
class BetweenTheRounds final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    void programEnded(Machine& machine, int status) override {
        if (!done) ForwardingBackend::programEnded(machine, status);
    }
    bool done = false;
};

// Round after round in one window, until the program ends by itself (Esc on the title, a close)
// in a round or between two.
int playBoardRounds(sdl::WindowBackend& window, const std::function<void()>& program, const WindowOptions& options) {
    std::optional<BoardGame> last;
    for (;;) {
        BoardRound next;
        BetweenTheRounds between(window);
        window.startRun();
        const int status = runProgram(between, localTimeOfDay(), [&] {
            next = options.board(last ? &*last : nullptr);
            between.done = true;
        });
        if (!between.done) return status;

        window.startRun();
        const script::RoundStart start{next.clock.value_or(localTimeOfDay()), options.recordVersion, next.scoreFile,
                                       next.scoreFileUnknown};
        script::RoundResult round = script::playRound(window, start, program);
        if (round.programStatus) return *round.programStatus;
        last = BoardGame{std::move(round.recording), round.score, round.finishedGame(), round.name};
    }
}

}  // namespace

int runInWindow(const std::function<void()>& program, const WindowOptions& options) {
    std::unique_ptr<script::ScriptWriter> recording;
    if (!options.recordTo.empty() && !options.board) {  // a board's rounds are recorded for the board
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
    int status = 0;
    if (options.board) {
        status = playBoardRounds(*backend, program, options);
    } else if (!recording) {
        status = runProgram(*backend, localTimeOfDay(), program);
    } else {
        const Nanos start = localTimeOfDay();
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
