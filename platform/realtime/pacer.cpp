#include "platform/realtime/pacer.h"

#include <algorithm>

namespace platform::realtime {

void Pacer::anchor(Nanos modeled, Nanos real) {
    anchorModeled_ = modeled;
    anchorReal_ = real;
}

void Pacer::lookAtEvents(Nanos real) {
    eventWaiting_ = false;
    nextLook_ = real + LookEvery;
    hooks_.takeEvents();
}

void Pacer::showIfDue(Nanos real, bool settled) {
    changeHeld_ = false;
    if (!hooks_.changeWaiting()) return;
    if (!changeSeen_) {
        changeSeen_ = true;
        changeSince_ = real;
    }
    const Nanos slot = nextSlot();
    // What the game draws while it runs ahead is shown together when it settles (sleeps or
    // waits for a key); a game that does not settle for a refresh is shown all the same.
    const bool due = real >= slot && (settled || real >= changeSince_ + hooks_.refreshPeriod());
    if (!(showAtOnce_ || hooks_.keyReadSinceShown() || due)) {
        changeHeld_ = real < slot;
        return;
    }
    hooks_.show();
    lastShown_ = real;
    showAtOnce_ = false;
    changeSeen_ = false;
}

Nanos Pacer::sleep(Nanos until) {
    if (hooks_.waitUntil(until)) eventWaiting_ = true;
    const Nanos real = hooks_.realNow();
    // The wait has looked at the window; a wait that ended without an event found none.
    nextLook_ = real + LookEvery;
    return real;
}

void Pacer::keepPace(Nanos modeled, Next next) {
    if (next == Next::Work && checkedOnce_ && modeled >= lastChecked_ && modeled - lastChecked_ < CheckEvery) return;
    checkedOnce_ = true;
    lastChecked_ = modeled;

    Nanos real = hooks_.realNow();
    if (real - dueAt(modeled) > ForgetLag) anchor(modeled, real);
    const Nanos due = dueAt(modeled);
    bool woken = false;
    for (bool slept = false;; slept = true) {
        if (eventWaiting_ || real >= nextLook_) lookAtEvents(real);
        // Up to a refresh ahead the game goes on; beyond it, it sleeps until it is due. Input
        // lets it go on a little further, so that it reaches the key before it sleeps.
        const bool hurried = next != Next::ClockTick && (woken || (next == Next::KeyRead && hooks_.keysWaiting()));
        const bool sleeps = due - real >= (hurried ? 2 : 1) * hooks_.refreshPeriod();
        showIfDue(real, sleeps || slept);
        if (!sleeps) return;
        // A change that waits for its refresh is shown then, on the way.
        real = sleep(changeHeld_ ? std::min(due, nextSlot()) : due);
        woken = eventWaiting_;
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

}  // namespace platform::realtime
