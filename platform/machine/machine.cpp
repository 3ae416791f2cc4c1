#include "platform/machine/machine.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
Machine* currentMachine = nullptr;
}  // namespace

Nanos Backend::idleUntil(Machine& machine, Nanos) { return machine.now(); }

Machine::Machine(Backend& backend, Nanos startOfDay) : backend_(backend), clock_(startOfDay) {
    if (currentMachine != nullptr) throw std::logic_error("only one machine runs at a time");
    currentMachine = this;
}

Machine::~Machine() { currentMachine = nullptr; }

Machine& Machine::current() {
    if (currentMachine == nullptr) throw std::logic_error("no machine is running");
    return *currentMachine;
}

void Machine::spend(Nanos cost, Spent on) {
    ++spends_;
    if (cost > 0) now_ += cost;
    // The backend sees each moment once: a step that takes no time brings it nothing new, and
    // what it does at a moment (a key pressed) then has one place in the program's course,
    // which a recording can name by the moment alone.
    if (!stopping_ && now_ != pacedAt_) {
        pacedAt_ = now_;
        spentOn_ = on;
        backend_.keepPace(*this);
        spentOn_ = Spent::Work;
    }
}

void Machine::waitUntil(Nanos t) { spend(t - now_); }

float Machine::readClock(Nanos cost) {
    const bool straightAfterAReading = spends_ == spendsAtClockRead_;
    spend(cost);
    if (straightAfterAReading && clock_.ticksAt(now_) == tickAtClockRead_)
        spend(clock_.nextTickAfter(now_) - now_, Spent::ClockWait);
    spendsAtClockRead_ = spends_;
    tickAtClockRead_ = clock_.ticksAt(now_);
    return clock_.secondsAt(now_);
}

std::string Machine::pollKey(Nanos cost, Nanos wakeBy) {
    // A held close ends the program at the next wait for a key outside the line editor, whoever
    // forgot to end it after the line was stored.
    if (closeHeld_ && !editingLine_) stop(closeStatus_);
    const bool waitingForAKey = polledEmpty_ && spends_ == spendsAtEmptyPoll_ && keys_.size() == 0 && cost > 0;
    if (waitingForAKey && !stopping_) {
        // A tone that sounds ends the block: the wait for a key goes on polling only once it is silent.
        const Nanos silentFrom = tones_.silentFrom();
        const Nanos until = silentFrom > now_ ? std::min(wakeBy, silentFrom) : wakeBy;
        // A backend that woke late (real time runs on past the moment it was due) still brings
        // the wait no further than its due moment, so the blink or the tone's end comes at the
        // poll it would have come at one poll at a time.
        const Nanos reached = std::min(backend_.idleUntil(*this, until), until);
        // The poll below is the first one made at or after `reached`; the ones before it would
        // all have found nothing.
        if (reached != Never && reached > now_ + cost) now_ += (reached - now_ - 1) / cost * cost;
    }
    spend(cost, Spent::KeyPoll);
    std::string key = keys_.take();
    polledEmpty_ = key.empty();
    spendsAtEmptyPoll_ = spends_;
    return key;
}

void Machine::stop(int status) {
    if (!stopping_) {
        stopping_ = true;
        tones_.clear(now_);
        backend_.programEnded(*this, status);
    }
    throw ProgramEnd{status};
}

void Machine::close(int status) {
    if (closeHeld_) return;  // the program is on its way out already
    if (!holdingCloses_) stop(status);
    closeHeld_ = true;
    closeStatus_ = status;
}

int runProgram(Backend& backend, Nanos startOfDay, const std::function<void()>& program) {
    Machine machine(backend, startOfDay);
    try {
        program();
        machine.stop(0);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace platform
