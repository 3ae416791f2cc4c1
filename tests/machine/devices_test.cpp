// The keyboard buffer, the random sequence, the PC clock and the tone queue's step arithmetic
// and wait rule, each on its own.
#include <gtest/gtest.h>

#include "platform/machine/key_buffer.h"
#include "platform/machine/pc_clock.h"
#include "platform/machine/random_sequence.h"
#include "platform/machine/tone_queue.h"

namespace platform {
namespace {

TEST(KeyBuffer, KeepsFifteenKeysInOrderAndDropsTheRest) {
    KeyBuffer keys;
    for (int i = 0; i < 17; ++i) keys.press(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(keys.size(), 15u);
    std::string taken;
    for (std::string key = keys.take(); !key.empty(); key = keys.take()) taken += key;
    EXPECT_EQ(taken, "abcdefghijklmno");
    EXPECT_EQ(keys.take(), "");
}

TEST(RandomSequence, FollowsTheCongruenceFromItsStartingState) {
    RandomSequence random;
    // (state × 16598013 + 12820163) mod 2^24, from 327680.
    EXPECT_EQ(random.next(), 11837123 / 16777216.0f);
    EXPECT_EQ(random.next(), 8949370 / 16777216.0f);
    EXPECT_EQ(random.state(), 8949370u);
}

TEST(RandomSequence, SeedSetsTheMiddleBitsFromTheDoublesUpperWords) {
    RandomSequence random;
    random.seed(static_cast<double>(45296.78f));  // upper words 0x40E6 and 0x1E19
    EXPECT_EQ(random.state(), 0x5EFF00u);          // low byte of 327680 kept (0)
    EXPECT_EQ(random.next(), 6463939 / 16777216.0f);

    random.seed(0.0);
    EXPECT_EQ(random.state() >> 8, 0u);
}

TEST(PcClock, CountsEighteenPointTwoTicksASecondInHundredths) {
    const PcClock clock;
    EXPECT_EQ(clock.secondsAt(0), 0.0f);
    EXPECT_EQ(clock.ticksAt(54'925'000), 0);  // the first tick comes after 65536 / 1193180 s
    EXPECT_EQ(clock.ticksAt(54'926'000), 1);
    EXPECT_EQ(clock.hundredthsAt(54'926'000), 5);
    EXPECT_EQ(clock.hundredthsAt(2 * 54'926'000), 10);
    EXPECT_EQ(clock.hundredthsAt(1'000'000'000), 98);  // 18 ticks are 0.9887 s
}

TEST(PcClock, StartsAtTheTimeOfDayAndWrapsAtMidnight) {
    const Nanos nearMidnight = (23 * 3600 + 59 * 60 + 59) * 1'000'000'000LL + 900'000'000;
    const PcClock clock(nearMidnight);
    EXPECT_NEAR(clock.secondsAt(0), 86399.9f, 0.06f);
    EXPECT_LT(clock.secondsAt(300'000'000), 1.0f);  // back near 0 shortly after midnight
    EXPECT_EQ(PcClock::hundredthsOf(clock.secondsAt(0)), clock.hundredthsAt(0));
}

TEST(PcClock, NextTickIsTheFirstNanosecondOfTheFollowingTick) {
    const Nanos nearMidnight = (23 * 3600 + 59 * 60 + 59) * 1'000'000'000LL + 950'000'000;
    for (const Nanos start : {Nanos{0}, Nanos{45'296'780'000'000}, nearMidnight}) {
        const PcClock clock(start);
        for (const Nanos t : {Nanos{0}, Nanos{54'925'438}, Nanos{54'925'439}, Nanos{1'000'000'000}}) {
            const Nanos next = clock.nextTickAfter(t);
            EXPECT_GT(next, t);
            EXPECT_NE(clock.ticksAt(next), clock.ticksAt(t)) << start << " " << t;
            EXPECT_EQ(clock.ticksAt(next - 1), clock.ticksAt(t)) << start << " " << t;
        }
    }
}

TEST(ToneQueue, StepsAreRoundedTwentyTwoTimesTheDurationPlusHalf) {
    struct Case { double duration; int steps; };
    for (const Case c : {Case{0.2, 6}, {0.05, 1}, {0.01, 0}, {0.0, 0}, {1.0, 33}, {18.2, 600}})
        EXPECT_EQ(ToneQueue::stepsFor(c.duration), c.steps) << c.duration;
}

// Queues tones the way playTone does and returns the modeled times at which each was queued.
std::vector<Nanos> queueTimes(const std::vector<int>& steps) {
    ToneQueue queue;
    std::vector<Nanos> times;
    Nanos now = 0;
    for (int s : steps) {
        now = queue.readyAt(now);
        times.push_back(now);
        queue.push(1000, s, now);
    }
    return times;
}

TEST(ToneQueue, WaitsOnlyWhileMoreThanOneToneIsAhead) {
    constexpr Nanos step = ToneQueue::StepNanos;
    // Six-step tones: the second may follow while the first sounds its last step; after that
    // each waits until the tone before the last one is on its final step.
    EXPECT_EQ(queueTimes({6, 6, 6, 6}), (std::vector<Nanos>{0, 5 * step, 5 * step, 11 * step}));
    // One-step tones never wait for more than a step.
    EXPECT_EQ(queueTimes({1, 1, 1, 1}), (std::vector<Nanos>{0, 0, 0, 1 * step}));
}

TEST(ToneQueue, TonesSoundBackToBackAndSilenceRestartsAtOnce) {
    ToneQueue queue;
    const QueuedTone first = queue.push(1000, 6, 0);
    const QueuedTone second = queue.push(2000, 6, 0);
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(second.start, 6 * ToneQueue::StepNanos);
    const Nanos later = 1'000'000'000;
    EXPECT_EQ(queue.readyAt(later), later);
    EXPECT_EQ(queue.push(3000, 1, later).start, later);
}

}  // namespace
}  // namespace platform
