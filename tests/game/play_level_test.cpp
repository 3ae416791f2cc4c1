// The play loop run headless under a script: the rest test, one key per tick, the pause, the
// time-out's tick, and the tick's length in modeled time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/play_level.h"
#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace game {
namespace {

using namespace platform;

// A level's field with the ball at rest where `start` puts it, then playLevel.
void playFrom(const GameState& start) {
    setScreenPages(0, 0);
    buildBallSprite();
    fillBox(0, 15, 640, 350, 1);
    fillBox(9, 24, 629, 339, 0);
    gameState = start;
    putImage(gameState.x, gameState.y, game::ballSprite, RasterOp::Xor);
    playLevel();
}

platform::headless::ReplayResult play(const GameState& start, std::string_view script) {
    return platform::headless::replay(script, [&] { playFrom(start); });
}

TEST(PlayLevel, EndsInTheTickThatBringsTheBallToRestAndAddsTheTicksLeft) {
    const auto run = play({300, 170, 0, 1, 1, 80, 5}, "wait 50\nkey left\nwait 5000\n");
    EXPECT_EQ(run.programStatus, 0);  // playLevel returned
    EXPECT_EQ(gameState.timeLeft, 79);
    EXPECT_EQ(gameState.score, 5 + 79);
    EXPECT_EQ(gameState.x, 300);
    // The ball stays drawn where it stopped: its centre is red, its corner pixel shows the field.
    EXPECT_EQ(run.pixel(310, 180), 4);
    EXPECT_EQ(run.pixel(300, 170), 0);
}

TEST(PlayLevel, TakesOneKeyATickAndIgnoresKeysThatDoNothing) {
    // Two presses typed within one tick act in two successive ticks; Space and F2 use up a tick's
    // key without effect.
    const auto run = play({300, 170, 0, 2, 1, 80, 0}, "wait 50\nkey left\nkey space\nkey f2\nkey left\nwait 5000\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_EQ(gameState.timeLeft, 76);
    EXPECT_EQ(gameState.x, 300 + 1 + 1 + 1);  // moved with dx 1 in the three ticks before rest
}

TEST(PlayLevel, OneZeroComponentKeepsTheBallMoving) {
    const auto run = play({300, 170, 1, 1, 1, 80, 0}, "wait 50\nkey left\nwait 1000\n");
    EXPECT_FALSE(run.programStatus.has_value());  // still playing when the script ran out
    EXPECT_EQ(gameState.dx, 0);
    EXPECT_GT(gameState.y, 175);
}

TEST(PlayLevel, F1PausesWithoutPlayTimeAndTheKeyThatEndsThePauseDoesNothingElse) {
    // Paused in the first tick for five seconds; the Left that ends the pause does not act,
    // the next one does, in the second tick.
    const auto run = play({300, 170, 0, 1, 1, 80, 0}, "wait 50\nkey f1\nwait 5000\nkey left\nkey left\nwait 2000\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_EQ(gameState.timeLeft, 78);
    EXPECT_EQ(gameState.x, 301);
}

// A backend that shows every step of modeled time to a test, which may stop the program.
class Watcher : public Backend {
public:
    explicit Watcher(std::function<void(Machine&)> watch) : watch_(std::move(watch)) {}
    void keepPace(Machine& m) override { watch_(m); }
    void toneQueued(const QueuedTone&) override {}
    void fatalShown(Machine&, std::string_view) override {}
    void programEnded(Machine&, int) override {}

private:
    std::function<void(Machine&)> watch_;
};

TEST(PlayLevel, TheLastTickShowsZeroAndMovesNothing) {
    // Watched until the tick that counts down to 0 has written its status line; a Left waits
    // in the buffer and must not be read.
    Page page0{};
    std::size_t keysWaiting = 0;
    Watcher watcher([&](Machine& m) {
        if (gameState.timeLeft == 0 && m.screen().cursorRow() == 2) {
            page0 = m.screen().page(0);
            keysWaiting = m.keys().size();
            m.stop(0);
        }
    });
    runProgram(watcher, 0, [] {
        setScreenPages(0, 0);
        buildBallSprite();
        gameState = {300, 170, 3, 4, 1, 1, 0};
        putImage(300, 170, game::ballSprite, RasterOp::Xor);
        Machine::current().keys().press(keys::Left);
        playLevel();
    });
    EXPECT_EQ(gameState.timeLeft, 0);
    EXPECT_EQ(keysWaiting, 1u);
    EXPECT_EQ((std::array{gameState.x, gameState.y, gameState.dx}), (std::array{300.0f, 170.0f, 4.0f}));

    // The status line reads "Time: 0 " exactly.
    Screen expected;
    expected.setScreenPages(0, 0);
    expected.printText("Time:", Ending::Semicolon);
    expected.printNumber(0, Ending::Line);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8 * 8; ++x)
            ASSERT_EQ(page0[y * ScreenWidth + x], expected.pixel(0, x, y)) << x << ", " << y;
}

TEST(PlayLevel, ALevelOneTickIsTwoClockStepsFromAnyTimeOfDay) {
    // 65536 / 1193180 s a clock step: a tick's wait ends when its second step comes, or within
    // one clock reading (0.2 ms) of it.
    const Nanos twoSteps = 109'850'877;
    for (const Nanos startOfDay : {Nanos{0}, Nanos{45'296'780'000'000}, Nanos{86'390'000'000'000}}) {
        std::vector<Nanos> ticks;  // the modeled time of each fall of timeLeft
        float last = -1;
        Watcher watcher([&](Machine& m) {
            if (gameState.timeLeft != last) ticks.push_back(m.now());
            last = gameState.timeLeft;
            if (ticks.size() > 200) m.stop(0);
        });
        runProgram(watcher, startOfDay, [] { playFrom({300, 170, 3, 4, 1, 800, 0}); });
        ASSERT_GT(ticks.size(), 200u);
        for (std::size_t i = 3; i < ticks.size(); ++i) {  // after the set-up and the first tick
            const Nanos period = ticks[i] - ticks[i - 1];
            ASSERT_NEAR(period, twoSteps, 200'000) << "tick " << i << " from " << startOfDay;
        }
    }
}

}  // namespace
}  // namespace game
