#include "platform/sdl/pacer.h"

#include <algorithm>

namespace platform::sdl {

void Pacer::anchor(Nanos modeled, Nanos real) {
    anchorModeled_ = modeled;
    anchorReal_ = real;
}

void Pacer::lookAtEvents(Nanos real) {
    eventWaiting_ = false;
    nextLook_ = real + LookEvery;
    hooks_.takeEvents();
}

void Pacer::showIfDue(Nanos real, bool ahead) {
    changeHeld_ = false;
    if (!hooks_.changeWaiting()) return;
    changedSinceWake_ = true;
    const Nanos slot = nextSlot();
    // A game that is behind (woken late for a refresh, catching up) shows its page once it has
    // caught up, so that the page shown is the one of the moment; unless that takes long.
    const bool onTime = real >= slot && (ahead || real >= slot + hooks_.refreshPeriod());
    if (!(showAtOnce_ || hooks_.keyReadSinceShown() || onTime)) {
        changeHeld_ = true;
        return;
    }
    hooks_.show();
    lastShown_ = real;
    showAtOnce_ = false;
}

Nanos Pacer::wakeAt(Nanos due, Nanos real) const {
    // A change that waits for its refresh is shown then: the game waits for it, even past its
    // own moment, unless input has come that the game should read first.
    if (changeHeld_) return inputCame_ ? std::min(due, nextSlot()) : nextSlot();
    // The page keeps changing (it changed before the last sleep and since) and the game would
    // sleep anyway: it sleeps to the next refresh at least, where the next change will be
    // shown. An animation then wakes once a refresh, however short its steps.
    const bool animating = changedSinceWake_ && changedBeforeSleep_;
    if (animating && !inputCame_ && due - real >= SleepFrom) return std::max(due, nextSlot());
    return due;
}

Nanos Pacer::sleep(Nanos until) {
    changedBeforeSleep_ = changedSinceWake_;
    changedSinceWake_ = false;
    if (hooks_.waitUntil(until)) eventWaiting_ = inputCame_ = true;
    const Nanos real = hooks_.realNow();
    // The wait has looked at the window; a wait that ended without an event found none.
    nextLook_ = real + LookEvery;
    return real;
}

void Pacer::keepPace(Nanos modeled) {
    if (checkedOnce_ && modeled >= lastChecked_ && modeled - lastChecked_ < CheckEvery) return;
    checkedOnce_ = true;
    lastChecked_ = modeled;

    Nanos real = hooks_.realNow();
    if (real - dueAt(modeled) > ForgetLag) anchor(modeled, real);
    const Nanos due = dueAt(modeled);
    inputCame_ = false;
    for (bool slept = false;; slept = true) {
        if (eventWaiting_ || real >= nextLook_) lookAtEvents(real);
        const bool ahead = due > real;
        showIfDue(real, ahead);
        if (!ahead) return;
        // A game only just ahead goes on, unless a change waits for its refresh; once asleep,
        // it sleeps until real time has reached modeled time, not merely come close.
        const bool deferred = changeHeld_ && !inputCame_;
        if (!slept && !deferred && due - real < SleepFrom) return;
        real = sleep(wakeAt(due, real));
    }
}

Nanos Pacer::idle(Nanos modeled, Nanos until) {
    Nanos real = hooks_.realNow();
    const Nanos limit = until == Never ? Never : dueAt(until);
    while (!eventWaiting_) {
        showIfDue(real, true);
        const Nanos target = changeHeld_ ? std::min(limit, nextSlot()) : limit;
        if (target <= real) break;
        real = sleep(target);
    }
    return std::max(modeled, modeledAt(real));
}

}  // namespace platform::sdl
