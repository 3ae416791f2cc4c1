// When the sound device is open. An open device wakes its thread every buffer even when it plays
// nothing, so it is open only while there is sound: once at the start, to learn the device's
// rate, then for each tone, until the sound has been silent for a second. Only the decisions
// are here, in real time; the window's audio carries them out on a thread of its own, since
// closing a device takes tens of milliseconds. No SDL here, so tests run it under a fake clock.
#pragma once

#include "platform/machine/backend.h"
#include "platform/machine/nanos.h"

namespace platform::realtime {

class DeviceLifetime {
public:
    // How long the sound must have been silent before the device closes.
    static constexpr Nanos CloseAfter = NanosPerSecond;
    // When the sound still plays at the time the device was to close, it is asked again after this.
    static constexpr Nanos CheckAgainAfter = 100'000'000;

    enum class Step { Open, Close, Wait };

    // Started at real time `now`: the device opens once, and closes a second later unless a tone comes.
    explicit DeviceLifetime(Nanos now) : closeAt_(now + CloseAfter) {}

    // A tone has been handed to the synthesizer; it sounds until about real time `soundsUntil`.
    void toneScheduled(Nanos soundsUntil);
    // The device could not be opened: there is none, and none is asked for again.
    void openFailed() { failed_ = true; }

    // What to do at `now`, with the device open or not and the synthesizer silent or not; when
    // the answer is Wait, `askAgainAt` is when to ask again (Never: when a tone comes).
    Step next(Nanos now, bool open, bool silent, Nanos& askAgainAt);

private:
    Nanos closeAt_;
    bool failed_ = false;
};

}  // namespace platform::realtime
