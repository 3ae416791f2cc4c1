/*
 * Writes a session as script lines, each going through line() to the file or, without one, to
 * memory. A cursor holds the modeled time the written waits add up to; keys and endings first call
 * waitUntil, which writes the missing difference. start must come first, since the script's parser
 * refuses header lines after a timed command.
 */
#include "platform/script/script_writer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/script/key_names.h"
#include "platform/script/score_table_text.h"

namespace platform::script {

namespace {
constexpr Nanos NanosPerHundredth = 10'000'000;
}  // namespace

std::string millisecondsText(Nanos nanos) {
    std::string text = std::to_string(nanos / NanosPerMilli);
    Nanos fraction = nanos % NanosPerMilli;
    if (fraction == 0) return text;
    std::string decimals = std::to_string(fraction);
    // Padding restores the place value: 1 ns becomes "000001" and the result "0.000001", while
    // 12,500,000 ns becomes "12.5". The fraction isn't zero here, so stripping zeros stops at a
    // digit.
    decimals.insert(0, 6 - decimals.size(), '0');
    while (decimals.back() == '0') decimals.pop_back();
    return text + "." + decimals;
}

std::string timeOfDayText(Nanos startOfDay) {
    // 8,639,850 hundredths split into 23, 59, 58 and 50, giving 23:59:58.50.
    const long long hundredths = startOfDay / NanosPerHundredth;
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", hundredths / 360000, hundredths / 6000 % 60,
                  hundredths / 100 % 60, hundredths % 100);
    return text;
}

ScriptWriter::ScriptWriter(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw std::runtime_error("cannot record to " + path + ": " + std::strerror(errno));
}

ScriptWriter::ScriptWriter() = default;

ScriptWriter::~ScriptWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void ScriptWriter::start(Nanos startOfDay, const std::string& version, const std::optional<std::string>* scoreFile) {
    if (startOfDay < 0 || startOfDay % NanosPerHundredth != 0 || startOfDay >= 86'400'000'000'000)
        throw std::invalid_argument("a recording starts at a whole hundredth of a second of the day");
    line("# A game of Lullaway, recorded as it was played. Replay it with lullaway-replay (docs/REPLAY.md):");
    line("# it carries the score table it started from, so it replays the same in any folder.");
    line("version " + version);
    line("clock " + timeOfDayText(startOfDay));
    if (scoreFile != nullptr) line("scores " + scoreTableText(*scoreFile));
}

void ScriptWriter::check(std::int64_t tick, const StateHash& hash) {
    // Writes no wait, because a check is tied to its tick number and not to the cursor.
    line("check " + std::to_string(tick) + " " + stateHashText(hash));
}

void ScriptWriter::key(Nanos at, std::string_view key) {
    const std::optional<std::string> name = nameForKey(key);
    if (!name) return;  // no key the buffer holds lacks a name
    // Comes after the name lookup, so a key without a name leaves no stray wait.
    waitUntil(at);
    line("key " + *name);
}

void ScriptWriter::ended(Nanos at) {
    if (closed_) return;  // after a close the end line is written: the replay runs on to the end by itself
    waitUntil(at);
    line("end");
}

void ScriptWriter::closed(Nanos at) {
    if (closed_) return;
    // Set before writing, so a later closed or ended call adds no second end line.
    closed_ = true;
    waitUntil(at);
    line("close");
    line("end");
}

void ScriptWriter::waitUntil(Nanos at) {
    // Keys at the same moment need no wait between them, and the cursor never moves back.
    if (at <= cursor_) return;
    line("wait " + millisecondsText(at - cursor_));
    cursor_ = at;
}

void ScriptWriter::line(const std::string& text) {
    if (failed_) return;
    if (file_ == nullptr) {
        text_ += text;
        text_ += '\n';
        return;
    }
    // Cleared so that an error left by an earlier call isn't reported as the reason for this
    // failure.
    errno = 0;
    if (std::fputs(text.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF && std::fflush(file_) == 0) return;
    failed_ = true;
    // Saved before fprintf, which may change errno itself.
    const int error = errno;
    std::fprintf(stderr, "lullaway: the recording stops here: cannot write %s: %s\n", path_.c_str(),
                 error != 0 ? std::strerror(error) : "write error");
}

}  // namespace platform::script
