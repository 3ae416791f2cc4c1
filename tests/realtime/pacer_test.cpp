// The window's pacing under a fake clock and a fake window: the game never runs more than a
// refresh ahead of real time, a short lag is caught up and a long one forgotten, every wait is
// one sleep that an event ends early, changes are shown when the game settles and at most once a
// refresh (at once after a key), an animation wakes once a refresh, a play tick is shown on time
// in one present, and a wait for a key sleeps until input may have come without letting any key in.
#include "platform/realtime/pacer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using platform::Nanos;
using platform::Never;
using platform::realtime::Pacer;

using testsupport::Ms;
constexpr Nanos Refresh = 16'666'667;

struct FakeWindow : Pacer::Hooks {
    Nanos real = 0;
    Nanos oversleep = 60'000;  // a sleep ends a little late, as the system's do
    std::vector<Nanos> events;  // real times at which events come, in order
    std::size_t taken = 0;      // events taken so far
    int clockReads = 0;
    std::vector<Nanos> waits;   // the real time each wait was asked to last until
    std::vector<Nanos> takes;   // when events were taken
    std::vector<Nanos> shown;   // when the page was presented
    bool changed = false;       // the page has changed since it was last shown
    std::uint64_t keysRead = 0, keysReadWhenShown = 0;
    int keysInBuffer = 0;
    std::function<void()> onTake;

    Nanos realNow() override {
        ++clockReads;
        return real;
    }
    bool waitUntil(Nanos until) override {
        waits.push_back(until);
        if (taken < events.size() && events[taken] < until) {
            real = std::max(real, events[taken]) + oversleep;
            return true;
        }
        EXPECT_NE(until, Never) << "a wait without end and without an event";
        if (until != Never) real = std::max(real, until + oversleep);
        return false;
    }
    void takeEvents() override {
        takes.push_back(real);
        while (taken < events.size() && events[taken] <= real) ++taken;
        if (onTake) onTake();
    }
    bool changeWaiting() override { return changed; }
    bool keyReadSinceShown() override { return keysRead != keysReadWhenShown; }
    bool keysWaiting() override { return keysInBuffer > 0; }
    void show() override {
        shown.push_back(real);
        changed = false;
        keysReadWhenShown = keysRead;
    }
    Nanos refreshPeriod() override { return Refresh; }
};

struct PacerTest : ::testing::Test {
    FakeWindow window;
    Pacer pacer{window};
    void SetUp() override { pacer.anchor(0, 0); }

    // Modeled time goes on to `t`, as after a platform call; the game is never a refresh ahead.
    void pace(Nanos t) {
        pacer.keepPace(t);
        EXPECT_GT(window.real, pacer.dueAt(t) - Refresh) << "ahead at " << t;
    }
};

TEST_F(PacerTest, AGameMoreThanARefreshAheadSleepsOnceUntilRealTimeHasReachedIt) {
    struct Case {
        Nanos ahead;
        bool sleeps;
    };
    for (const Case c : {Case{Ms / 2, false}, Case{Refresh - Ms, false}, Case{Refresh, true}, Case{50 * Ms, true},
                         Case{2000 * Ms, true}}) {
        SCOPED_TRACE(c.ahead);
        window = FakeWindow{};
        window.real = 5 * Ms;
        pacer.anchor(0, 5 * Ms);
        pacer.keepPace(c.ahead);
        EXPECT_EQ(window.waits.size(), c.sleeps ? 1u : 0u);
        if (c.sleeps) {
            EXPECT_EQ(window.waits[0], 5 * Ms + c.ahead);
            EXPECT_GE(window.real, 5 * Ms + c.ahead);
        }
    }
}

TEST_F(PacerTest, ReadsTheClockOnlyEveryQuarterMillisecondOfModeledTime) {
    window.real = 50 * Ms;  // the game is behind, so it never sleeps here
    for (Nanos t = 0; t < 10 * Pacer::CheckEvery; t += 10'000) pacer.keepPace(t);
    EXPECT_EQ(window.clockReads, 10);
}

TEST_F(PacerTest, CatchesUpAShortLagButForgetsALongOne) {
    // Real time jumps 60 ms ahead (the game was held up): the game runs without sleeping until
    // it has caught up, then is paced again.
    window.real = 60 * Ms;
    for (Nanos t = Ms; t < 59 * Ms; t += Ms) pacer.keepPace(t);
    EXPECT_TRUE(window.waits.empty());
    pacer.keepPace(80 * Ms);
    EXPECT_GE(window.real, 80 * Ms);

    // Half a second behind: that lag is forgotten, and the game is paced from where it is.
    window.waits.clear();
    const Nanos stalledAt = window.real + 500 * Ms;
    window.real = stalledAt;
    pacer.keepPace(81 * Ms);
    EXPECT_TRUE(window.waits.empty());
    pacer.keepPace(101 * Ms);
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_GE(window.real, stalledAt + 20 * Ms);
    EXPECT_LT(window.real, stalledAt + 21 * Ms);
}

TEST_F(PacerTest, AnEventEndsTheSleepAndIsTakenBeforeTheSleepGoesOn) {
    window.events = {30 * Ms, 31 * Ms};
    pace(100 * Ms);
    // Looked at before the sleep, then woken at 30 and 31 ms: each event is taken at once and
    // the sleep goes on to 100 ms.
    ASSERT_EQ(window.takes.size(), 3u);
    EXPECT_EQ(window.takes[0], 0);
    EXPECT_GE(window.takes[1], 30 * Ms);
    EXPECT_LT(window.takes[1], 31 * Ms);
    EXPECT_GE(window.takes[2], 31 * Ms);
    EXPECT_LT(window.takes[2], 32 * Ms);
    EXPECT_EQ(window.waits, (std::vector<Nanos>{100 * Ms, 100 * Ms, 100 * Ms}));
    EXPECT_GE(window.real, 100 * Ms);

    // Without sleeping, the events are looked at every few milliseconds all the same.
    window = FakeWindow{};
    window.real = 200 * Ms;  // far behind: no sleep at all
    pacer.anchor(0, 150 * Ms);
    for (Nanos t = 0; t < 40 * Ms; t += Pacer::CheckEvery) pacer.keepPace(t);
    EXPECT_GE(window.takes.size(), 1u);
    EXPECT_TRUE(window.waits.empty());
}

TEST_F(PacerTest, AnAnimationIsShownAndWokenOnceARefresh) {
    // The title's marker: a change, then a pause, every 6.8 ms of modeled time, for two seconds.
    constexpr Nanos Step = 6'800'000;
    Nanos t = 0;
    for (; t < 2000 * Ms; t += Step) {
        window.changed = true;
        pace(t);
        EXPECT_LT(window.real - pacer.dueAt(t), Refresh) << "behind at " << t;
    }
    const auto refreshes = static_cast<std::size_t>(window.real / Refresh);
    EXPECT_LE(window.waits.size(), refreshes + 2);
    ASSERT_GE(window.shown.size(), 2u);
    // Shown steadily, never twice within a refresh and never more than a step late for it.
    for (std::size_t i = 1; i < window.shown.size(); ++i) {
        EXPECT_GE(window.shown[i] - window.shown[i - 1], Refresh);
        EXPECT_LE(window.shown[i] - window.shown[i - 1], Refresh + Step + Ms);
    }
}

TEST_F(PacerTest, AChangeHeldForItsRefreshIsShownThenOnTheWayToTheGamesMoment) {
    window.changed = true;
    pace(20 * Ms);
    // Half a millisecond before the next refresh, a change is held and the game is 50 ms ahead:
    // it is shown at the refresh, and the game still sleeps until its own moment.
    for (const bool inputCame : {false, true}) {
        SCOPED_TRACE(inputCame);
        const Nanos shownAt = window.shown.back();
        window.real = shownAt + Refresh - Ms / 2;
        if (inputCame) window.events = {window.real + 100'000};
        window.changed = true;
        const Nanos t = pacer.modeledAt(window.real) + 50 * Ms;
        pacer.keepPace(t);
        EXPECT_GE(window.real, pacer.dueAt(t));
        ASSERT_FALSE(window.shown.empty());
        EXPECT_GE(window.shown.back(), shownAt + Refresh);
        EXPECT_LT(window.shown.back(), shownAt + Refresh + Ms);
    }
}

TEST_F(PacerTest, WhatIsDrawnIsShownWhenTheGameSettlesButAtOnceWhenItFollowsAKey) {
    // Drawn while the game runs ahead: shown when it goes to sleep, all together.
    window.changed = true;
    pace(5 * Ms);
    pace(10 * Ms);
    EXPECT_TRUE(window.shown.empty());
    pace(40 * Ms);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], 0);

    // Shown by a wait for a key at 100 ms; 2 ms later the game draws again, 1 ms ahead.
    window.real = 100 * Ms;
    window.changed = true;
    pacer.idle(pacer.modeledAt(window.real), pacer.modeledAt(window.real));
    ASSERT_EQ(window.shown.size(), 2u);
    window.real = 102 * Ms;
    window.changed = true;
    pacer.keepPace(pacer.modeledAt(103 * Ms));
    EXPECT_EQ(window.shown.size(), 2u);  // held for the refresh
    // Once the game has read a key, what it draws is shown at once.
    window.keysRead = 1;
    pacer.keepPace(pacer.modeledAt(103'500'000));
    ASSERT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.shown[2], 102 * Ms);
}

TEST_F(PacerTest, AKeyThatWakesTheGameIsReadAndItsEffectShownAtOnce) {
    // The title's marker: 20 ms ahead, asleep in a step's pause, when a key comes 3 ms later.
    window.changed = true;
    pace(20 * Ms);
    window.events = {23 * Ms};
    window.onTake = [&] { window.keysInBuffer = window.taken > 0 ? 1 : 0; };
    const Nanos t = 41 * Ms;
    window.changed = true;
    pacer.keepPace(t);
    // The game goes on from the key's moment: its next poll does not sleep while the key waits...
    EXPECT_LT(window.real, 24 * Ms);
    pacer.keepPace(t + 500'000, Pacer::Next::KeyRead);
    EXPECT_LT(window.real, 24 * Ms);
    // ...the key read, the change it makes is shown there and then, and the game sleeps again.
    window.keysInBuffer = 0;
    window.keysRead = 1;
    window.changed = true;
    const std::size_t shown = window.shown.size();
    pacer.keepPace(t + 23 * Ms);
    ASSERT_EQ(window.shown.size(), shown + 1);
    EXPECT_LT(window.shown.back(), 24 * Ms);
    EXPECT_GE(window.real, pacer.dueAt(t + 23 * Ms));

    // In play a key waits for the next tick: a wait for the clock still ends on its tick.
    window.events = {window.real + 10 * Ms};
    window.taken = 0;
    const Nanos tick = pacer.modeledAt(window.real) + 40 * Ms;
    pacer.keepPace(tick, Pacer::Next::ClockTick);
    EXPECT_EQ(window.taken, 1u);
    EXPECT_GE(window.real, pacer.dueAt(tick));
}

TEST_F(PacerTest, APlayTickIsShownOnTimeInAFewWakeUps) {
    // A tick: its clock wait ends at the clock's tick, the time and the ball are drawn over 14 ms
    // of modeled time, then the tick's pause and the next clock wait follow.
    constexpr Nanos Tick = 109'850'000;
    std::size_t waitsBefore = 0;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const Nanos c = i * Tick;
        pace(c);
        const std::size_t shownBefore = window.shown.size();
        for (const Nanos drawn : {Nanos{7'500'000}, Nanos{13'500'000}, Nanos{14'000'000}, Nanos{14'100'000}}) {
            window.changed = true;  // "Time:", the number, the key poll, the ball
            pace(c + drawn);
        }
        pace(c + 77'000'000);  // the tick's pause
        // All of it in one present, on time.
        ASSERT_EQ(window.shown.size(), shownBefore + 1);
        EXPECT_GE(window.shown.back(), c);
        EXPECT_LT(window.shown.back() - c, Ms);
        if (i > 1) {
            EXPECT_LE(window.waits.size() - waitsBefore, 2u);  // the tick's pause and its clock wait
        }
        waitsBefore = window.waits.size();
    }
}

TEST_F(PacerTest, AWaitForAKeySleepsUntilAnEventOrItsLimitAndLetsNoKeyIn) {
    // Nothing to show: one wait, ended by the event at 300 ms; the events stay for the next pace.
    window.events = {300 * Ms};
    const Nanos reached = pacer.idle(10 * Ms, Never);
    EXPECT_EQ(window.waits, (std::vector<Nanos>{Never}));
    EXPECT_TRUE(window.takes.empty());
    EXPECT_EQ(reached, pacer.modeledAt(window.real));
    EXPECT_GE(reached, 300 * Ms);
    pace(reached + 500'000);
    ASSERT_EQ(window.takes.size(), 1u);

    // A change just drawn is shown first, then the wait lasts until the limit (a cursor's blink).
    window.changed = true;
    const Nanos blink = reached + 250 * Ms;
    const Nanos woke = pacer.idle(reached + 500'000, blink);
    EXPECT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.waits.back(), pacer.dueAt(blink));
    EXPECT_GE(woke, blink);

    // A change that must wait for its refresh: the wait ends there, shows it, and goes on.
    window.changed = true;
    const Nanos t = pacer.idle(woke, woke + 5 * Ms);
    ASSERT_EQ(window.shown.size(), 2u);
    window.changed = true;
    const std::size_t waits = window.waits.size();
    pacer.idle(t, t + 200 * Ms);
    ASSERT_EQ(window.shown.size(), 3u);
    EXPECT_GE(window.shown[2] - window.shown[1], Refresh);
    EXPECT_LT(window.shown[2] - window.shown[1], Refresh + Ms);
    EXPECT_EQ(window.waits.size(), waits + 2);
    EXPECT_EQ(window.waits.back(), pacer.dueAt(t + 200 * Ms));
}

TEST_F(PacerTest, TheFatalReportIsShownWithoutWaitingForTheRefresh) {
    window.changed = true;
    pace(20 * Ms);
    window.changed = true;
    pacer.showAtOnce();
    pace(21 * Ms);
    EXPECT_EQ(window.shown.size(), 2u);
}

}  // namespace
