// Two games sharing one score file, and rewrites killed half-way: another game's entry stored
// while a name is typed is kept; a rewrite waits for a lock held from outside and writes once it
// is free, or after three seconds goes on and says so; the erase takes the same lock; a failed
// rewrite lets go of the lock before its report waits; the next rewrite removes exactly the new
// files that killed rewrites left, and not one still being written. Orders are asserted in
// modeled time, never in real time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "scores/erase_high_scores.h"
#include "scores/high_score_entry.h"
#include "scores/score_file.h"
#include "support/test_support.h"

namespace scores {
namespace {

namespace fs = std::filesystem;
using platform::Machine;
using platform::Nanos;
using testsupport::readFile;
using testsupport::writeFile;

using testsupport::Ms;

// The headless backend with actions carried out from outside the game, each once modeled time
// has reached its moment: another program that writes the file, a lock let go.
class ActingBackend : public platform::headless::HeadlessBackend {
public:
    using Action = std::function<void(Machine&)>;
    ActingBackend(const platform::script::Script& script, platform::headless::ReplayResult& result,
                  std::vector<std::pair<Nanos, Action>> actions)
        : HeadlessBackend(script, result), actions_(std::move(actions)) {}

    void keepPace(Machine& machine) override {
        while (next_ < actions_.size() && actions_[next_].first <= machine.now()) actions_[next_++].second(machine);
        HeadlessBackend::keepPace(machine);
    }
    // Its actions are moments to act at too: a wait for a key goes no further than the next one.
    Nanos idleUntil(Machine& machine, Nanos until) override {
        if (next_ < actions_.size()) until = std::min(until, actions_[next_].first);
        return HeadlessBackend::idleUntil(machine, until);
    }

private:
    std::vector<std::pair<Nanos, Action>> actions_;
    std::size_t next_ = 0;
};

struct ActedRun {
    platform::headless::ReplayResult result;
    std::string err;  // the program's standard error
};

ActedRun runActed(const std::string& scriptText, const std::function<void()>& program,
                  std::vector<std::pair<Nanos, ActingBackend::Action>> actions) {
    const platform::script::Script script = platform::script::parseScript(scriptText);
    ActedRun run;
    ::testing::internal::CaptureStderr();
    {
        ActingBackend backend(script, run.result, std::move(actions));
        try {
            platform::runProgram(backend, script.startOfDay, program);
        } catch (const platform::headless::ScriptFinished&) {
            // The script has run out.
        }
    }
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

Nanos now() { return Machine::current().now(); }

// An exclusive flock on a directory or a file, taken as another program would take it.
class OutsideLock {
public:
    explicit OutsideLock(const char* path) : fd_(::open(path, O_RDONLY)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << "the lock should be free";
    }
    ~OutsideLock() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Whether another program could take the lock on `path` (a directory or a file) at once.
bool lockIsFree(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

HighScoreTable tableOf(const std::vector<std::pair<std::string, float>>& entries) {
    HighScoreTable t;
    for (int i = 0; i < TableSize; ++i) t.entries[i] = {entries[i].first, entries[i].second};
    return t;
}

// Eight stored scores and, last, two of -1: an edited file. A game that runs out of time on
// level 1 scores 0, and this is a table where such a game gets a high score and leaves room for
// one more.
HighScoreTable storedWithRoomForZero() {
    return tableOf({{"s1", 900}, {"s2", 800}, {"s3", 700}, {"s4", 600}, {"s5", 500},
                    {"s6", 400}, {"s7", 300}, {"s8", 200}, {"s9", -1}, {"s10", -1}});
}

// The first game: its score of 450 is recorded, and its player types "Ann" at 2 s.
std::function<void()> firstGame() {
    return [] {
        platform::setScreenPages(0, 0);
        recordHighScore(450);
    };
}
const char* const AnnTypesAtTwoSeconds = "wait 2000\ntype Ann\nkey enter\nwait 1000\n";

TEST(TwoGames, AnEntryStoredByASecondGameWhileTheFirstIsNamedIsKept) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(storedWithRoomForZero()));

    // While the first game's player is typing, a second game, the harness in its own process,
    // plays a whole game in the same directory, runs out of time, and stores "Bea" with 0.
    std::string secondGame;
    const ActedRun run = runActed(AnnTypesAtTwoSeconds, firstGame(), {{500 * Ms, [&](Machine&) {
        const testsupport::HarnessRun harness = testsupport::runHarnessScript(
            "wait 3000\nkey space\nwait 1500\nkey space\nwait 20000\ntype Bea\nkey enter\nwait 1000\n");
        EXPECT_EQ(harness.exitStatus, 0) << harness.err;
        secondGame = readFile("lullaway.scr");
    }}});

    ASSERT_EQ(run.result.programStatus, 0) << run.err;
    const HighScoreTable withBea = mergeHighScore(storedWithRoomForZero(), {"Bea", 0});
    EXPECT_EQ(secondGame, scoreFileBytes(withBea));  // the second game wrote while Ann was named
    const HighScoreTable both = mergeHighScore(withBea, {"Ann", 450});
    EXPECT_EQ(both.entries[5], (HighScoreEntry{"Ann", 450}));
    EXPECT_EQ(both.entries[9], (HighScoreEntry{"Bea", 0}));
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(both));
}

TEST(TwoGames, AnEntryThatNoLongerMakesTheTenDropsOutAndTheFileIsLeftAlone) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(storedWithRoomForZero()));
    const HighScoreTable better = tableOf({{"t1", 9000}, {"t2", 8000}, {"t3", 7000}, {"t4", 6000}, {"t5", 5000},
                                           {"t6", 4000}, {"t7", 3000}, {"t8", 2000}, {"t9", 1000}, {"t10", 450}});
    const ActedRun run = runActed(AnnTypesAtTwoSeconds, firstGame(), {{500 * Ms, [&](Machine&) {
        writeFile("lullaway.scr", scoreFileBytes(better));  // 450 now only ties the lowest
    }}});
    ASSERT_EQ(run.result.programStatus, 0) << run.err;
    const ino_t inode = testsupport::inodeOf("lullaway.scr");
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(better));
    EXPECT_EQ(testsupport::inodeOf("lullaway.scr"), inode);
}

HighScoreTable someTable() {
    HighScoreTable t = resetTable();
    t.entries[0] = {"Alice", 980};
    return t;
}

// Every rewrite takes the lock on the directory and the score file's own (the one a game that
// may not list the directory can still take): it waits for either, held from outside.
TEST(ScoreFileLock, ARewriteWaitsForALockHeldOutsideAndWritesOnceItIsFree) {
    for (const char* locked : {".", "lullaway.scr"}) {
        SCOPED_TRACE(locked);
        testsupport::ScopedWorkDir dir;
        writeFile("lullaway.scr", scoreFileBytes(resetTable()));
        OutsideLock outside(locked);
        Nanos writtenAt = -1;
        std::string whileHeld;
        const ActedRun run = runActed(
            "wait 2000\n",
            [&] {
                writeScoreFile(someTable());
                writtenAt = now();
            },
            {{400 * Ms, [&](Machine&) {
                  whileHeld = readFile("lullaway.scr");
                  outside.release();
              }}});

        ASSERT_EQ(run.result.programStatus, 0) << run.err;
        EXPECT_EQ(whileHeld, scoreFileBytes(resetTable()));  // nothing was written while it was held
        EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(someTable()));
        EXPECT_GE(writtenAt, 400 * Ms);
        EXPECT_LT(writtenAt, 430 * Ms);  // at the first try after the lock was let go
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(lockIsFree("."));  // and it lets go of its own
        EXPECT_TRUE(lockIsFree("lullaway.scr"));
    }
}

// A game that went on without the lock (after three seconds, or on a file system without locks)
// may rewrite the file while another game, a stopped one resumed, holds a table read before:
// just before its rename that game finds the file changed, reads it again and merges its entry
// into what the other stored, so neither entry is lost.
TEST(ScoreFileLock, AFileRewrittenMeanwhileWithoutTheLockIsReadAndMergedAgain) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(storedWithRoomForZero()));
    const HighScoreTable withBea = mergeHighScore(storedWithRoomForZero(), {"Bea", 0});
    int calls = 0;
    const ActedRun run = runActed("wait 100\n", [&] {
        updateScoreFile([&](const HighScoreTable& now) -> std::optional<HighScoreTable> {
            // The other game's rewrite lands between this game's read and its rename.
            if (++calls == 1) writeFile("lullaway.scr", scoreFileBytes(withBea));
            return mergeHighScore(now, {"Ann", 450});
        });
    }, {});
    ASSERT_EQ(run.result.programStatus, 0) << run.err;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(mergeHighScore(withBea, {"Ann", 450})));
}

// The window closed while the entry waits for another game's lock, after Enter: the entry is
// still stored once the lock is free, and then the program ends.
TEST(ScoreFileLock, ACloseWhileTheEntryWaitsForTheLockStillStoresIt) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(storedWithRoomForZero()));
    OutsideLock outside(".");
    bool after = false;
    const ActedRun run = runActed("wait 100\ntype Ann\nkey enter\nwait 200\nclose\n", [&] {
        firstGame()();
        after = true;
    }, {{400 * Ms, [&](Machine&) { outside.release(); }}});
    EXPECT_EQ(run.result.programStatus, 0) << run.err;
    EXPECT_FALSE(after);
    EXPECT_GE(run.result.endedAt, 400 * Ms);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(mergeHighScore(storedWithRoomForZero(), {"Ann", 450})));
}

TEST(ScoreFileLock, TheEraseWaitsForTheSameLockAndAfterThreeSecondsGoesOnAloneAndSaysSo) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(someTable()));
    writeFile("lullaway.scr.Ab12Cd", "a rewrite killed before its rename");
    OutsideLock outside(".");  // never let go while the game runs
    Nanos askedAt = -1, erasedAt = -1;
    std::string afterTwoSeconds;
    const ActedRun run = runActed(
        "wait 100\nkey y\nwait 5000\n",
        [&] {
            platform::setScreenPages(0, 0);
            askedAt = now();
            eraseHighScores();
            erasedAt = now();
        },
        {{2000 * Ms, [&](Machine&) { afterTwoSeconds = readFile("lullaway.scr"); }}});

    ASSERT_EQ(run.result.programStatus, 0) << run.err;
    EXPECT_EQ(afterTwoSeconds, scoreFileBytes(someTable()));
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(resetTable()));
    EXPECT_GE(erasedAt - askedAt, 3000 * Ms);
    EXPECT_LT(erasedAt - askedAt, 3300 * Ms);
    EXPECT_NE(run.err.find("lullaway: the score file's directory stayed locked by another program for 3 s; "
                           "writing lullaway.scr without the lock\n"),
              std::string::npos)
        << run.err;
    // Without the lock another game might be writing its new file: nothing is cleared away.
    EXPECT_TRUE(fs::exists("lullaway.scr.Ab12Cd"));
}

TEST(ScoreFileLock, AFailedRewriteLetsGoOfTheLockBeforeItsReportWaitsForAKey) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(someTable()));
    chmod("lullaway.scr", 0444);
    std::optional<bool> freeDuringReport;
    const ActedRun run = runActed("wait 3000\nkey space\nwait 500\n", [] { writeScoreFile(resetTable()); },
                                  {{1000 * Ms, [&](Machine&) { freeDuringReport = lockIsFree("."); }}});
    EXPECT_EQ(run.result.programStatus, 1);
    EXPECT_NE(run.result.events.find(" Path/File access error\n"), std::string::npos) << run.result.events;
    EXPECT_EQ(freeDuringReport, true);
}

std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ScoreFileLeftovers, TheNextRewriteRemovesExactlyTheNewFilesOfKilledRewrites) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(resetTable()));
    const std::vector<std::string> leftovers = {"lullaway.scr.Ab12Cd", "lullaway.scr.zzzzzz", "lullaway.scr.000000"};
    const std::vector<std::string> lookAlikes = {
        "lullaway.scr.Ab12C",   "lullaway.scr.Ab12Cde", "lullaway.scr.Ab-2Cd", "lullaway.scr.Ab12C\xe9",
        "lullaway.scr.bak",     "lullaway.scrAb12Cdx",  "Lullaway.scr.Ab12Cd", "xlullaway.scr.Ab12Cd",
        "lullaway.scr.lock",    "other.scr.Ab12Cd",
    };
    for (const std::string& name : leftovers) writeFile(name, "half a table");
    for (const std::string& name : lookAlikes) writeFile(name, "someone else's");
    // Names of exactly the pattern that are no regular files: a directory with a file in it, a
    // link to a file elsewhere and a dangling link.
    fs::create_directory("lullaway.scr.Dir123");
    writeFile("lullaway.scr.Dir123/inside", "kept");
    fs::create_directory("elsewhere");
    writeFile("elsewhere/target", "kept");
    fs::create_symlink("elsewhere/target", "lullaway.scr.Lnk123");
    fs::create_symlink("nowhere", "lullaway.scr.Dng123");
    // The new file of a rewrite that is still being written, by a game that went on without the
    // directory's lock: its writer holds a lock on it.
    writeFile("lullaway.scr.Liv123", "being written");
    const int writing = ::open("lullaway.scr.Liv123", O_RDONLY);
    ASSERT_EQ(::flock(writing, LOCK_EX | LOCK_NB), 0);

    const ActedRun run = runActed("wait 100\n", [] { writeScoreFile(someTable()); }, {});
    ::close(writing);
    ASSERT_EQ(run.result.programStatus, 0) << run.err;

    std::vector<std::string> expected = lookAlikes;
    for (const char* kept : {"lullaway.scr", "lullaway.scr.Dir123", "elsewhere", "lullaway.scr.Lnk123",
                             "lullaway.scr.Dng123", "lullaway.scr.Liv123"})
        expected.push_back(kept);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesHere(), expected);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(someTable()));
    EXPECT_EQ(readFile("lullaway.scr.Dir123/inside"), "kept");
    EXPECT_EQ(readFile("elsewhere/target"), "kept");
}

TEST(ScoreFileLeftovers, ThroughALinkTheLeftoversBesideTheRealFileAreRemoved) {
    // A killed rewrite through the link left its new file beside the file the link points to.
    testsupport::ScopedWorkDir dir;
    fs::create_directory("shared");
    writeFile("shared/scores", scoreFileBytes(resetTable()));
    writeFile("shared/scores.Q1w2E3", "half a table");
    writeFile("shared/lullaway.scr.Q1w2E3", "another name's pattern");
    fs::create_symlink("shared/scores", "lullaway.scr");

    const ActedRun run = runActed("wait 100\n", [] { writeScoreFile(someTable()); }, {});
    ASSERT_EQ(run.result.programStatus, 0) << run.err;
    EXPECT_FALSE(fs::exists("shared/scores.Q1w2E3"));
    EXPECT_TRUE(fs::exists("shared/lullaway.scr.Q1w2E3"));
    EXPECT_EQ(readFile("shared/scores"), scoreFileBytes(someTable()));
}

}  // namespace
}  // namespace scores
