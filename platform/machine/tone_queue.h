// The speaker's queue in modeled time: tones sound back to back in steps of 1/32 clock tick
// (1/582.6 s), and playTone waits only while more than one tone waits to sound or the sounding
// one has more than one step left.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine/backend.h"

namespace platform {

class ToneQueue {
public:
    // 65536 / 1193180 s per clock tick, 32 steps a tick.
    static constexpr Nanos StepNanos = 1'716'422;

    // u := round(22 × duration), halves to even; u + floor(u / 2) steps (0 when u is 0).
    static int stepsFor(double duration);

    // The earliest time, not before now, at which a further tone may be queued.
    Nanos readyAt(Nanos now);
    // Queues a tone behind the others (or at once when the speaker is silent).
    QueuedTone push(int frequency, int steps, Nanos now);
    // Modeled time at which the last queued tone stops; now or earlier when silent.
    Nanos silentFrom() const { return end_; }
    void clear(Nanos now);

private:
    struct Tone { Nanos start, end; };
    void forgetFinished(Nanos now);

    std::deque<Tone> tones_;
    Nanos end_ = 0;
};

}  // namespace platform
