// When the sound device is open, under a fake clock: once at the start, then from each tone until
// a second of silence; never closed while the synthesizer still sounds; never again once it
// could not be opened.
#include "platform/realtime/device_lifetime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Nanos;
using platform::Never;
using platform::realtime::DeviceLifetime;
using Step = DeviceLifetime::Step;

using testsupport::Ms;

// Carries the lifetime's steps out on a fake device, asking again when it says, until `until`;
// `sounding` says whether the synthesizer sounds at a time. Returns the opens and closes.
struct FakeDevice {
    bool open = false;
    std::vector<Nanos> opens, closes;
    Nanos now = 0;
    Nanos askAt = 0;

    void runUntil(DeviceLifetime& lifetime, Nanos until, bool (*sounding)(Nanos) = [](Nanos) { return false; }) {
        while (askAt <= until) {
            now = std::max(now, askAt);
            for (;;) {
                Nanos again = Never;
                const Step step = lifetime.next(now, open, !sounding(now), again);
                if (step == Step::Open) {
                    open = true;
                    opens.push_back(now);
                } else if (step == Step::Close) {
                    open = false;
                    closes.push_back(now);
                } else {
                    askAt = again;
                    break;
                }
            }
            if (askAt == Never) break;
        }
        now = until;
    }
    // A tone handed over at `now`: the audio asks at once.
    void tone(DeviceLifetime& lifetime, Nanos at, Nanos length) {
        now = at;
        askAt = at;
        lifetime.toneScheduled(at + length);
    }
};

TEST(DeviceLifetime, OpensAtTheStartAndForEachToneAndClosesAfterASecondOfSilence) {
    DeviceLifetime lifetime(0);
    FakeDevice device;
    device.runUntil(lifetime, 5000 * Ms);
    EXPECT_EQ(device.opens, (std::vector<Nanos>{0}));
    EXPECT_EQ(device.closes, (std::vector<Nanos>{1000 * Ms}));

    // A tone at 6 s, a second one while the device is still open: one open, closed a second
    // after the last one ends.
    device.tone(lifetime, 6000 * Ms, 100 * Ms);
    device.runUntil(lifetime, 6500 * Ms);
    device.tone(lifetime, 6500 * Ms, 200 * Ms);
    device.runUntil(lifetime, 9000 * Ms);
    EXPECT_EQ(device.opens, (std::vector<Nanos>{0, 6000 * Ms}));
    EXPECT_EQ(device.closes, (std::vector<Nanos>{1000 * Ms, 7700 * Ms}));
    EXPECT_FALSE(device.open);
}

TEST(DeviceLifetime, StaysOpenWhileTheSynthesizerStillSounds) {
    DeviceLifetime lifetime(0);
    FakeDevice device;
    // Still sounding until 1.25 s: asked again every 100 ms, closed at the first silent look.
    device.runUntil(lifetime, 3000 * Ms, [](Nanos t) { return t < 1250 * Ms; });
    EXPECT_EQ(device.closes, (std::vector<Nanos>{1300 * Ms}));
}

TEST(DeviceLifetime, ADeviceThatCouldNotOpenIsNotAskedForAgain) {
    DeviceLifetime lifetime(0);
    Nanos again = 0;
    ASSERT_EQ(lifetime.next(0, false, true, again), Step::Open);
    lifetime.openFailed();
    EXPECT_EQ(lifetime.next(0, false, true, again), Step::Wait);
    EXPECT_EQ(again, Never);
    lifetime.toneScheduled(50 * Ms);
    EXPECT_EQ(lifetime.next(10 * Ms, false, true, again), Step::Wait);
    EXPECT_EQ(again, Never);
}

}  // namespace
