#include "platform/sdl/pacer.h"

#include <algorithm>

namespace platform::sdl {

void Pacer::anchor(Nanos modeled, Nanos real) {
    anchorModeled_ = modeled;
    anchorReal_ = real;
}

void Pacer::keepPace(Nanos modeled) {
    if (checkedOnce_ && modeled >= lastChecked_ && modeled - lastChecked_ < CheckEvery) return;
    checkedOnce_ = true;
    lastChecked_ = modeled;

    Nanos real = hooks_.realNow();
    if (real - dueAt(modeled) > ForgetLag) anchor(modeled, real);
    Nanos wake = hooks_.service(real);

    if (dueAt(modeled) - real < SleepFrom) return;
    // Once asleep, sleep until real time has reached modeled time, not merely come close.
    const Nanos due = dueAt(modeled) + (relaxed_ ? RelaxedLag : 0);
    while (real < due) {
        const Nanos slice = std::max(ShortestSlice, std::min({due - real, wake - real, LongestSlice}));
        hooks_.sleepFor(slice);
        real = hooks_.realNow();
        wake = hooks_.service(real);
    }
}

}  // namespace platform::sdl
