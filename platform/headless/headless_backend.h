// The backend of the replay harness: no window and no waiting. Modeled time runs as fast as
// the processor allows, and a wait for a key goes straight on to the next command; as modeled
// time passes each script command's time, the command is carried out (keys pressed, pages
// written as PNG), and the tones, the fatal report and the program's end are reported as event
// lines. Used by replay() (replay.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/headless/replay_result.h"
#include "platform/script/script.h"

namespace platform::headless {

// Thrown from keepPace to stop the program where it is: the script has run out, or a picture
// could not be written. Neither is a std::exception, so no handler in the game can take them.
struct ScriptFinished {};
struct PictureFailed {
    std::string message;
};
// Thrown when a play tick's state does not hash as the recording says: the replay has drifted
// from the game that was recorded, and stops there.
struct Drifted {
    std::string message;
};

class HeadlessBackend : public Backend {
public:
    // Whether the event lines are kept in the result as well as streamed: a long run of the
    // harness streams them only, so that its memory does not grow with what it prints.
    enum class EventCopy { Kept, NotKept };

    // Records into `result`; also writes each event line to `events` when given.
    HeadlessBackend(const script::Script& script, ReplayResult& result, std::ostream* events = nullptr,
                    EventCopy copy = EventCopy::Kept);

    // The hot path is one comparison: nothing is due before nextDue_.
    void keepPace(Machine& machine) override {
        if (machine.now() >= nextDue_) carryOutDue(machine);
    }
    // Nothing can happen before the next command is due (or the script's end): a wait for a key
    // moves straight on to it.
    Nanos idleUntil(Machine&, Nanos until) override { return std::min(nextDue_, until); }
    void toneQueued(const QueuedTone& tone) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;
    void playTicked(Machine& machine, const PlayState& state) override;
    void outcomeReported(Machine& machine, std::string_view line) override;

    // Where pictures named by relative paths go; empty: the current directory.
    void setPictureFolder(std::string folder) { pictureFolder_ = std::move(folder); }

    // Copies the machine's pages into the result; the machine goes when the run ends.
    void keepScreen(Machine& machine);

private:
    void carryOutDue(Machine& machine);
    void carryOut(Machine& machine, const script::Command& command);
    void event(const std::string& line);
    void scheduleNext();

    const script::Script& script_;
    ReplayResult& result_;
    std::ostream* events_;
    EventCopy copy_;
    std::size_t next_ = 0;
    Nanos nextDue_ = 0;
    std::int64_t ticks_ = 0;
    std::size_t nextCheck_ = 0;
    std::int64_t agreedAt_ = 0;  // the play tick of the last check that agreed
    std::string pictureFolder_;
};

// Whole modeled milliseconds since program start, as the event lines give them.
long long wholeMillis(Nanos t);

}  // namespace platform::headless
