// Keeps the window build's modeled time in step with real time and decides when the window's
// thread wakes: the game runs at most one display refresh ahead of the real clock, a lag of more
// than 100 ms is forgotten rather than raced, every wait is one sleep until its moment is due or
// an event comes, what the game draws is shown when it settles and at most once a refresh (at
// once when it follows a key), and a wait for a key sleeps until input may have come. Used by
// the window backend; the clock, the sleep, the events and the presenting are hooks, so that it
// runs under a fake clock in tests.
#pragma once

#include "platform/machine/backend.h"
#include "platform/machine/nanos.h"

namespace platform::realtime {

class Pacer {
public:
    // Modeled time between two readings of the real clock: keepPace is called after every
    // platform call, so below this it returns at once.
    static constexpr Nanos CheckEvery = 250'000;
    // A lag beyond this (the window was dragged, the machine was busy) is forgotten.
    static constexpr Nanos ForgetLag = 100'000'000;
    // While the game runs without sleeping, the window's events are still looked at this often.
    static constexpr Nanos LookEvery = 4'000'000;

    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual Nanos realNow() = 0;
        // Sleeps until real time `until` (Never: as long as nothing comes) or until an event
        // waits, whichever is first; says whether one may wait. Looking at the window while it
        // waits is its own affair: no key enters the keyboard buffer here.
        virtual bool waitUntil(Nanos until) = 0;
        // Handles the window's events: keys into the keyboard buffer, a close, a resize.
        virtual void takeEvents() = 0;
        // Whether the window must be drawn: the visible page changed, or the window needs it.
        virtual bool changeWaiting() = 0;
        // Whether the game has read a key since the last present, and whether keys wait.
        virtual bool keyReadSinceShown() = 0;
        virtual bool keysWaiting() = 0;
        // Presents the visible page.
        virtual void show() = 0;
        // The display's refresh period.
        virtual Nanos refreshPeriod() = 0;
    };

    explicit Pacer(Hooks& hooks) : hooks_(hooks) {}

    // Modeled time `modeled` corresponds to real time `real` from now on.
    void anchor(Nanos modeled, Nanos real);
    // What the game does once keepPace returns: reads the keyboard buffer, acts on the clock's
    // tick that it has waited for, or anything else.
    enum class Next { Work, KeyRead, ClockTick };
    // Modeled time has reached `modeled`: looks at events and presents what is due. Up to one
    // refresh ahead of real time the game goes on; further ahead it sleeps until real time has
    // caught up, so that what it draws within a refresh costs one wake-up and one present.
    // Woken by an event, or about to read a key that waits, it goes on while up to two
    // refreshes ahead, so that the key is read and its effect shown at once; but a wait for the
    // clock always ends on its tick.
    void keepPace(Nanos modeled, Next next = Next::Work);
    // The game, at `modeled`, waits for a key with nothing due before modeled time `until`
    // (Never: no limit): shows what waits to be shown, then sleeps until an event waits or
    // `until` is due. Returns the modeled time reached. No key comes in here: the next keepPace
    // takes the events, at the modeled time that the machine has then moved on to.
    Nanos idle(Nanos modeled, Nanos until);
    // The next change is shown without waiting for the refresh (the fatal report).
    void showAtOnce() { showAtOnce_ = true; }

    // The real time at which modeled time `modeled` is due, and the other way round.
    Nanos dueAt(Nanos modeled) const { return anchorReal_ + (modeled - anchorModeled_); }
    Nanos modeledAt(Nanos real) const { return anchorModeled_ + (real - anchorReal_); }

private:
    void lookAtEvents(Nanos real);
    // Presents a change that waits if it may be shown now; `settled`: the game is about to
    // sleep or has just woken, and is not in the middle of drawing.
    void showIfDue(Nanos real, bool settled);
    // One sleep until `until` or an event; returns the real time after it.
    Nanos sleep(Nanos until);
    Nanos nextSlot() const { return lastShown_ + hooks_.refreshPeriod(); }

    Hooks& hooks_;
    Nanos anchorModeled_ = 0;
    Nanos anchorReal_ = 0;
    Nanos lastChecked_ = 0;
    bool checkedOnce_ = false;
    Nanos nextLook_ = 0;
    bool eventWaiting_ = false;    // a sleep ended because of an event not yet taken
    bool changeHeld_ = false;      // a change waits for its refresh
    bool changeSeen_ = false;      // a change waits to be shown, since real time changeSince_
    Nanos changeSince_ = 0;
    bool showAtOnce_ = false;
    Nanos lastShown_ = -(Nanos{1} << 62);
};

}  // namespace platform::realtime
