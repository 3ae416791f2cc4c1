// The window's pacing under a fake clock: the game never runs ahead of real time, a short lag is
// caught up, a long one forgotten, and the window is serviced while the game sleeps.
#include "platform/sdl/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::Nanos;
using platform::sdl::Pacer;

constexpr Nanos Ms = 1'000'000;

struct FakeHooks : Pacer::Hooks {
    Nanos real = 0;
    Nanos oversleep = 60'000;  // a sleep ends a little late, as the system's do
    Nanos serviceEvery = 16 * Ms;
    int clockReads = 0;
    std::vector<Nanos> sleeps;
    std::vector<Nanos> serviced;

    Nanos realNow() override {
        ++clockReads;
        return real;
    }
    void sleepFor(Nanos duration) override {
        sleeps.push_back(duration);
        real += duration + oversleep;
    }
    Nanos service(Nanos now) override {
        serviced.push_back(now);
        return now + serviceEvery;
    }
};

struct PacerTest : ::testing::Test {
    FakeHooks hooks;
    Pacer pacer{hooks};
    void SetUp() override { pacer.anchor(0, 0); }
};

TEST_F(PacerTest, SleepsUntilRealTimeHasReachedModeledTimeInShortSlices) {
    struct Case {
        Nanos ahead;
        bool sleeps;
    };
    for (const Case c : {Case{Ms / 2, false}, Case{Ms, true}, Case{50 * Ms, true}, Case{2000 * Ms, true}}) {
        SCOPED_TRACE(c.ahead);
        hooks = FakeHooks{};
        hooks.real = 5 * Ms;
        pacer.anchor(0, 5 * Ms);
        pacer.keepPace(c.ahead);
        EXPECT_EQ(!hooks.sleeps.empty(), c.sleeps);
        if (c.sleeps) {
            EXPECT_GE(hooks.real, 5 * Ms + c.ahead);
        }
        for (Nanos slice : hooks.sleeps) EXPECT_LE(slice, Pacer::LongestSlice);
    }
}

TEST_F(PacerTest, ReadsTheClockOnlyEveryQuarterMillisecondOfModeledTime) {
    hooks.real = 50 * Ms;  // the game is behind, so it never sleeps here
    for (Nanos t = 0; t < 10 * Pacer::CheckEvery; t += 10'000) pacer.keepPace(t);
    EXPECT_EQ(hooks.clockReads, 10);
}

TEST_F(PacerTest, CatchesUpAShortLagButForgetsALongOne) {
    // Real time jumps 60 ms ahead (the game was held up): the game runs without sleeping until
    // it has caught up, then is paced again.
    hooks.real = 60 * Ms;
    for (Nanos t = Ms; t < 59 * Ms; t += Ms) pacer.keepPace(t);
    EXPECT_TRUE(hooks.sleeps.empty());
    pacer.keepPace(62 * Ms);
    EXPECT_GE(hooks.real, 62 * Ms);

    // Half a second behind: that lag is forgotten, and the game is paced from where it is.
    hooks.sleeps.clear();
    const Nanos stalledAt = hooks.real + 500 * Ms;
    hooks.real = stalledAt;
    pacer.keepPace(63 * Ms);
    EXPECT_TRUE(hooks.sleeps.empty());
    pacer.keepPace(68 * Ms);
    ASSERT_FALSE(hooks.sleeps.empty());
    EXPECT_GE(hooks.real, stalledAt + 5 * Ms);
    EXPECT_LT(hooks.real, stalledAt + 6 * Ms);
}

TEST_F(PacerTest, ServicesTheWindowWhenAskedWhileTheGameSleeps) {
    hooks.oversleep = 0;
    pacer.keepPace(100 * Ms);
    ASSERT_GE(hooks.serviced.size(), 7u);
    for (std::size_t i = 1; i < hooks.serviced.size(); ++i)
        EXPECT_LE(hooks.serviced[i] - hooks.serviced[i - 1], hooks.serviceEvery);
    EXPECT_EQ(hooks.serviced.back(), 100 * Ms);
}

TEST_F(PacerTest, RelaxedPacingSleepsLongerAndLetsTheGameFallSlightlyBehind) {
    pacer.setRelaxed(true);
    pacer.keepPace(Ms);
    EXPECT_GE(hooks.real, Ms + Pacer::RelaxedLag);
    EXPECT_EQ(hooks.sleeps.size(), 1u);
    // Behind now, the game goes on without sleeping until it is ahead again.
    hooks.sleeps.clear();
    for (Nanos t = Ms; t <= Ms + Pacer::RelaxedLag; t += Pacer::CheckEvery) pacer.keepPace(t);
    EXPECT_TRUE(hooks.sleeps.empty());
}

}  // namespace
