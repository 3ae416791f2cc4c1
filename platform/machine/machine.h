// The machine that the free functions of platform.h run on: the screen, the keyboard buffer,
// the tone queue, the clock and the random sequence, with modeled time. One is current while a
// program runs; the backend it was made with keeps pace with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine/backend.h"
#include "platform/machine/key_buffer.h"
#include "platform/machine/pc_clock.h"
#include "platform/machine/random_sequence.h"
#include "platform/machine/screen.h"
#include "platform/machine/tone_queue.h"

namespace platform {

// Thrown by Machine::stop to unwind the program to runProgram; game code never catches it.
struct ProgramEnd {
    int status = 0;
};

class Machine {
public:
    Machine(Backend& backend, Nanos startOfDay);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine of the running program; only valid inside runProgram.
    static Machine& current();

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    KeyBuffer& keys() { return keys_; }
    ToneQueue& tones() { return tones_; }
    RandomSequence& random() { return random_; }
    const RandomSequence& random() const { return random_; }
    const PcClock& clock() const { return clock_; }
    Backend& backend() { return backend_; }
    Nanos now() const { return now_; }

    // What the modeled time that the backend keeps pace with was last spent on: a key poll
    // (the keyboard buffer is read right after), the wait for the clock's next tick, or
    // anything else. The window lets a key that waits be read without a sleep first, and ends
    // a wait on the clock exactly on its tick.
    enum class Spent { Work, KeyPoll, ClockWait };
    Spent spentOn() const { return spentOn_; }

    // Lets `cost` of modeled time pass; the backend keeps pace (once for each moment reached:
    // not again when no time has passed since it last did).
    void spend(Nanos cost, Spent on = Spent::Work);
    // Lets modeled time pass until t (nothing when t is not later than now).
    void waitUntil(Nanos t);
    // Ends the program: the backend silences and closes, then ProgramEnd unwinds the stack.
    [[noreturn]] void stop(int status);
    // A close from outside the game: the window's close, SIGINT or SIGTERM, a script's `close`. It
    // ends the program at once, as stop(status) does (0, or 130 for Ctrl+C in the window), unless
    // closes are held: from the start of a typed line until its caller has stored it (endIfClosed).
    // Then the line editor ends the line as Enter would, and the program ends with that status at
    // endIfClosed, or at its next wait for a key outside the editor. A player who closes the window
    // during the name entry, or while its score is being stored, means to leave, not to throw the
    // score away.
    void close(int status = 0);
    // The line editor holds closes from its start; the caller lets go of them at endIfClosed.
    void holdCloses() { holdingCloses_ = true; }
    void releaseCloses() { holdingCloses_ = false; }
    // Whether the line editor is running: a held close does not end the program in its polls.
    void editingLine(bool editing) { editingLine_ = editing; }
    bool closeHeld() const { return closeHeld_; }
    // The status the held close ends the program with.
    int closeStatus() const { return closeStatus_; }
    // Reads the clock. A reading that follows the last one with nothing in between, and would
    // give the same value, can only be part of a wait on the clock: time moves on to the clock's
    // next tick at once, so such a wait costs one sleep instead of hundreds of readings.
    float readClock(Nanos cost);
    // Takes the next key, or "" when none waits. A poll straight after a poll that found none,
    // with nothing in between, is part of a wait for a key: the backend may block until a key
    // may have come, `wakeBy` (a moment the waiting code must act at, such as a cursor's blink)
    // is due, or the tone that sounds has ended, and the polls that would have found nothing
    // pass at once. Modeled time moves on in whole polls, so every poll is made at the modeled
    // time it would have been made one by one, and the run is the same as without the block.
    std::string pollKey(Nanos cost, Nanos wakeBy = Never);

private:
    Backend& backend_;
    Screen screen_;
    KeyBuffer keys_;
    ToneQueue tones_;
    RandomSequence random_;
    PcClock clock_;
    Nanos now_ = 0;
    Nanos pacedAt_ = -1;
    std::uint64_t spends_ = 0;
    std::uint64_t spendsAtClockRead_ = 0;
    std::int64_t tickAtClockRead_ = -1;
    std::uint64_t spendsAtEmptyPoll_ = 0;
    bool polledEmpty_ = false;
    bool stopping_ = false;
    bool holdingCloses_ = false;
    bool editingLine_ = false;
    bool closeHeld_ = false;
    int closeStatus_ = 0;
    Spent spentOn_ = Spent::Work;
};

// Runs `program` on a new machine with this backend, from the given time of day, until it
// ends; returns its exit status (0 when the program returns by itself).
int runProgram(Backend& backend, Nanos startOfDay, const std::function<void()>& program);

}  // namespace platform
