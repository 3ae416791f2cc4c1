// Keeps the window build's modeled time in step with real time: the game never runs ahead of
// the real clock, a lag of more than 100 ms is forgotten rather than raced, and while it sleeps
// the window is serviced (events, presents) in short slices. Used by the window backend; the
// clock, the sleep and the servicing are hooks, so that it runs under a fake clock in tests.
#pragma once

#include "platform/nanos.h"

namespace platform::sdl {

class Pacer {
public:
    // Modeled time between two readings of the real clock: keepPace is called after every
    // platform call, so below this it returns at once.
    static constexpr Nanos CheckEvery = 250'000;
    // The game sleeps only when it is this far ahead; below it, it simply goes on.
    static constexpr Nanos SleepFrom = 1'000'000;
    // The longest single sleep, so that a close of the window is seen at once.
    static constexpr Nanos LongestSlice = 10'000'000;
    // A lag beyond this (the window was dragged, the machine was busy) is forgotten.
    static constexpr Nanos ForgetLag = 100'000'000;
    // The shortest sleep worth a system call.
    static constexpr Nanos ShortestSlice = 50'000;
    // While relaxed, each sleep lasts until the game is this far behind: it then wakes about a
    // hundred times a second instead of a thousand.
    static constexpr Nanos RelaxedLag = 8'000'000;

    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual Nanos realNow() = 0;
        virtual void sleepFor(Nanos duration) = 0;
        // Handles whatever is due at real time `real` and returns the real time at which it next
        // wants to run (a present or an event pump).
        virtual Nanos service(Nanos real) = 0;
    };

    explicit Pacer(Hooks& hooks) : hooks_(hooks) {}

    // Modeled time `modeled` corresponds to real time `real` from now on.
    void anchor(Nanos modeled, Nanos real);
    // Modeled time has reached `modeled`: sleeps (servicing) until real time has caught up.
    void keepPace(Nanos modeled);
    // Relaxed pacing is for when nothing moves (a screen waiting for a key): the game may fall
    // RelaxedLag behind, which nobody can see, and costs far fewer wake-ups.
    void setRelaxed(bool relaxed) { relaxed_ = relaxed; }

    // The real time at which modeled time `modeled` is due.
    Nanos dueAt(Nanos modeled) const { return anchorReal_ + (modeled - anchorModeled_); }

private:
    Hooks& hooks_;
    Nanos anchorModeled_ = 0;
    Nanos anchorReal_ = 0;
    Nanos lastChecked_ = 0;
    bool checkedOnce_ = false;
    bool relaxed_ = false;
};

}  // namespace platform::sdl
