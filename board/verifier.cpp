/*
 * Turns a recording into a verdict by a chain of checks that stops at the first rejection: the
 * header, the parsed script, the replay's result, then its outcome lines. The cheap checks come
 * first, so a replay is spent only on a recording that has passed them. CpuBound rides along as
 * the replay's watcher and stops it by throwing; its word "cpu" is looked for in the result's
 * error and picks the rejection code.
 */
#include "board/verifier.h"

#include <ctime>

#include "app/program.h"
#include "board/outcome.h"
#include "board/recording_header.h"
#include "board/rules_version.h"
#include "platform/headless/replay.h"
#include "platform/headless/run_watcher.h"

namespace board {

namespace {

std::int64_t threadCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Stops a replay that has used up its processor time; looks at the clock only now and then.
class CpuBound final : public platform::headless::RunWatcher {
public:
    explicit CpuBound(std::int64_t limit) : limit_(limit), start_(threadCpuNanos()) {}
    void reached(const platform::Machine&) override {
        // The count is raised before the test, so the first look comes at step 4096, not at step
        // 1, and an overrun can go unnoticed for up to 4095 steps more. The counter may wrap: 2^32
        // is a multiple of 4096, so the rhythm holds.
        if (++steps_ % 4096 == 0 && threadCpuNanos() - start_ > limit_) throw platform::headless::WatcherFailed{"cpu"};
    }
    void toneQueued(const platform::QueuedTone&) override {}
    void ended(const platform::Machine&, platform::Nanos) override {}

private:
    std::int64_t limit_;
    std::int64_t start_;
    unsigned steps_ = 0;
};

Verdict reject(std::string code, std::string message) { return rejection(std::move(code), std::move(message)); }

}  // namespace

// The code must not be empty, since accepted() takes an empty one for an accepted game.
Verdict rejection(std::string code, std::string message) {
    Verdict v;
    v.rejection = std::move(code);
    v.message = std::move(message);
    return v;
}

bool knownVersion(std::string_view version) { return version == RulesVersion; }

const char* rulesVersion() { return RulesVersion; }

Verdict verifyGame(std::string_view recording, std::string_view clock, const Limits& limits) {
    const RecordingHeader header = readRecordingHeader(recording);
    if (!header.version) return reject("no-version", "the recording does not say which version made it");
    if (!knownVersion(*header.version))
        return reject("unknown-version", "this board has no rules for version " + *header.version);
    // Compared as text, character by character: "9:00:00.00" does not match "09:00:00.00".
    if (!header.clock || *header.clock != clock)
        return reject("wrong-clock", "the recording does not start from the challenge's clock");
    if (!header.ended) return reject("cut-short", "the recording has no end line: it was cut short");

    platform::script::Script script;
    try {
        script = platform::script::parseScript(recording);
    } catch (const platform::script::ScriptError& error) {
        return reject("malformed", "line " + std::to_string(error.line()) + ": " + error.message());
    }
    // Pictures would be written where the recording says: the board writes nothing of a stranger's.
    for (const platform::script::Command& c : script.commands)
        if (c.kind == platform::script::Command::Kind::Picture)
            return reject("pictures", "line " + std::to_string(c.line) + ": a board game takes no pictures");
    if (script.end > limits.maxModeled) return reject("too-long", "the recording runs longer than a game can");

    // Made just before the replay, because its constructor takes the starting reading: parsing is
    // not charged to the limit. The clock is this thread's own, so time spent waiting or used by
    // other threads does not count either.
    CpuBound bound(limits.maxCpuNanos);
    const platform::headless::ReplayResult result = platform::headless::replay(script, app::runLullaway, nullptr, &bound);
    if (result.exitStatus == platform::headless::ReplayResult::DriftStatus)
        return reject("drift", "the replay differs from the recording's own checks: " + result.error);
    if (result.exitStatus != 0)
        return result.error == "cpu" ? reject("cpu-time", "the replay took longer than the board allows")
                                     : reject("replay-failed", result.error);
    const Outcome outcome = readOutcome(result.events);
    if (outcome.malformed) return reject("replay-failed", "the replay's outcome lines did not read");
    if (outcome.games.empty()) return reject("unfinished", "the recording holds no finished game");
    // Quit games are counted too, so a quit followed by a victory gives two and is refused here,
    // before the test for "quit" below.
    if (outcome.games.size() > 1) return reject("more-than-one-game", "a board game is the recording's only game");
    const GameEnd& end = outcome.games.front();
    if (end.how == "quit") return reject("quit", "the game was quit, not finished");

    // The rejection stays empty, which is what marks the game accepted.
    Verdict v;
    v.score = end.score;
    v.level = end.level;
    v.how = end.how;
    v.name = outcome.name;
    return v;
}

}  // namespace board
