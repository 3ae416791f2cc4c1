// Writes a replay script as a session goes on: the header (version, start clock, score table),
// then each key at its modeled moment and the play ticks' state hashes, then how the session
// ended and the end line. Every line is flushed as it is written, so a session
// killed half way leaves a script that replays up to its last key. Used by the recording backend;
// lullaway-replay reads what it writes (docs/REPLAY.md).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/nanos.h"
#include "platform/machine/play_report.h"

namespace platform::script {

class ScriptWriter {
public:
    // Creates or truncates the file; throws std::runtime_error ("cannot record to PATH: reason").
    explicit ScriptWriter(const std::string& path);
    // Keeps the lines in memory instead, for a client that sends the recording (text()).
    ScriptWriter();
    ~ScriptWriter();
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    // A comment naming the program, then the header: the game's version, the clock line and the
    // score file the session starts from (nothing: there is none; a null pointer: it could not be
    // read, and the recording states no table). The time of day must be a
    // whole number of hundredths, which is all the clock line can state (std::invalid_argument
    // otherwise).
    void start(Nanos startOfDay, const std::string& version, const std::optional<std::string>* scoreFile);
    // The state hash of a play tick (play_report.h).
    void check(std::int64_t tick, const StateHash& hash);
    // A key that entered the keyboard buffer at modeled time `at` (not earlier than the last one).
    void key(Nanos at, std::string_view key);
    // The program ended by itself at `at`: the last wait reaches that moment, then the end line.
    void ended(Nanos at);
    // The window was closed (or the program interrupted) at `at`: the close, then the end line. A
    // close during the name entry lets the program end later, by itself: that end is not written,
    // the replay comes to it.
    void closed(Nanos at);

    // Whether a write has failed; the writer then said so once on standard error and writes no more.
    bool failed() const { return failed_; }
    // The modeled time the lines written so far reach.
    Nanos written() const { return cursor_; }
    // The lines written so far, when they are kept in memory.
    const std::string& text() const { return text_; }

private:
    void waitUntil(Nanos at);
    void line(const std::string& text);

    std::string path_;
    std::FILE* file_ = nullptr;  // none: the lines go into text_
    std::string text_;
    Nanos cursor_ = 0;
    bool failed_ = false;
    bool closed_ = false;
};

// A wait's milliseconds for `nanos` of modeled time: whole, or with just the decimals it needs.
std::string millisecondsText(Nanos nanos);

// "HH:MM:SS.hh" for a time of day that is a whole number of hundredths since midnight.
std::string timeOfDayText(Nanos startOfDay);

}  // namespace platform::script
