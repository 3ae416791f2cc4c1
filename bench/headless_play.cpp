// Headless play: how much faster than real time ten minutes of modeled level-1 play run, and
// how long the play loop's ticks are in modeled time (median and spread).
// Run by hand: build/bench/bench_headless_play
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/play_level.h"
#include "platform/headless/replay.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace {

using namespace platform;

// A level that never ends by itself within the run: the ball flies at level-1 speed.
void flyForever() {
    setScreenPages(0, 0);
    game::buildBallSprite();
    fillBox(0, 15, 640, 350, 1);
    fillBox(9, 24, 629, 339, 0);
    game::gameState = {300, 170, 3, 4, 1, 1e6f, 0};
    putImage(300, 170, game::ballSprite, RasterOp::Xor);
    game::playLevel();
}

// Notes the modeled time of each tick (each fall of timeLeft) as the machine keeps pace.
class TickRecorder : public Backend {
public:
    std::vector<Nanos> ticks;
    Nanos stopAt = 0;
    void keepPace(Machine& m) override {
        if (game::gameState.timeLeft != last_) {
            last_ = game::gameState.timeLeft;
            ticks.push_back(m.now());
        }
        if (m.now() >= stopAt) m.stop(0);
    }
    void toneQueued(const QueuedTone&) override {}
    void fatalShown(Machine&, std::string_view) override {}
    void programEnded(Machine&, int) override {}

private:
    float last_ = -1;
};

}  // namespace

int main() {
    constexpr int modeledSeconds = 600;
    const auto begin = std::chrono::steady_clock::now();
    const auto run = platform::headless::replay("wait 600000\n", flyForever);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("headless: %d s of modeled play in %.3f s of real time: %.0f times real time\n",
                modeledSeconds, real, modeledSeconds / real);
    std::printf("          ticks played: %.0f\n", 1e6f - game::gameState.timeLeft);
    (void)run;

    TickRecorder recorder;
    recorder.stopAt = Nanos{modeledSeconds} * platform::NanosPerSecond;
    runProgram(recorder, 0, flyForever);
    std::vector<double> periods;
    for (std::size_t i = 3; i < recorder.ticks.size(); ++i)  // after the set-up and the first tick
        periods.push_back((recorder.ticks[i] - recorder.ticks[i - 1]) / 1e6);
    std::sort(periods.begin(), periods.end());
    const double median = periods[periods.size() / 2];
    const auto near = std::count_if(periods.begin(), periods.end(),
                                    [&](double p) { return p >= median - 5 && p <= median + 5; });
    std::printf("tick period (modeled): median %.2f ms, min %.2f, max %.2f, %.1f %% within 5 ms of the median\n",
                median, periods.front(), periods.back(), 100.0 * near / periods.size());
}
