// The high-score entry: the qualification and the merge with its tie rules as pure functions,
// then recordHighScore on the headless machine with a name typed, the file it leaves, and what
// it shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "scores/high_score_entry.h"
#include "scores/score_file.h"
#include "support/test_support.h"
#include "support/text_cells.h"

namespace scores {
namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Stored entries are named s1 to s10 in file order; the candidate is "new".
HighScoreTable stored(const std::vector<float>& scores) {
    HighScoreTable t;
    for (int i = 0; i < TableSize; ++i) t.entries[i] = {"s" + std::to_string(i + 1), scores[i]};
    return t;
}

std::vector<std::string> names(const HighScoreTable& t) {
    std::vector<std::string> out;
    for (const HighScoreEntry& e : t.entries) out.push_back(e.name);
    return out;
}

struct MergeCase {
    const char* what;
    std::vector<float> scores;
    float candidate;
    bool qualifies;
    std::vector<std::string> order;  // the merged table's names, when it qualifies
};

const std::vector<float> Falling = {5000, 4000, 3000, 2000, 1000, 500, 400, 300, 200, 100};

TEST(HighScoreMerge, QualificationIsStrictAndTheMergeKeepsTiesInOrder) {
    const MergeCase cases[] = {
        {"900 down to 0, candidate 0", {900, 800, 700, 600, 500, 400, 300, 200, 100, 0}, 0, false, {}},
        {"equal to the lowest", Falling, 100, false, {}},
        {"one above the lowest: last, the lowest drops out", Falling, 101, true,
         {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "new"}},
        {"equal to entry 3: right after it", Falling, 3000, true,
         {"s1", "s2", "s3", "new", "s4", "s5", "s6", "s7", "s8", "s9"}},
        {"above every score: first", Falling, 9999, true,
         {"new", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"}},
        {"equal scores keep their file order, the last of the lowest drops out",
         {700, 700, 500, 500, 500, 300, 300, 100, 100, 100}, 500, true,
         {"s1", "s2", "s3", "s4", "s5", "new", "s6", "s7", "s8", "s9"}},
        {"an unordered edited file comes out ordered", {0, 300, 100, 200, 0, 0, 0, 0, 0, 0}, 150, true,
         {"s2", "s4", "new", "s3", "s1", "s5", "s6", "s7", "s8", "s9"}},
        {"negative scores of an edited file rank by their value", {10, -1, -5, 3, -1, 0, 0, 0, 0, 0}, -2, true,
         {"s1", "s4", "s6", "s7", "s8", "s9", "s10", "s2", "s5", "new"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HighScoreTable table = stored(c.scores);
        EXPECT_EQ(qualifies(table, c.candidate), c.qualifies);
        if (!c.qualifies) continue;
        const HighScoreTable merged = mergeHighScore(table, {"new", c.candidate});
        EXPECT_EQ(names(merged), c.order);
        for (int i = 1; i < TableSize; ++i) EXPECT_GE(merged.entries[i - 1].score, merged.entries[i].score);
    }
}

TEST(HighScoreMerge, AgainstTheResetTableOneQualifiesAndZeroDoesNot) {
    EXPECT_FALSE(qualifies(resetTable(), 0));
    ASSERT_TRUE(qualifies(resetTable(), 1));
    const HighScoreTable merged = mergeHighScore(resetTable(), {"Ann", 1});
    EXPECT_EQ(merged.entries[0], (HighScoreEntry{"Ann", 1}));
    for (int i = 1; i < TableSize; ++i) EXPECT_EQ(merged.entries[i], resetTable().entries[i]);
}

// recordHighScore at the end of a game whose score is `score`, with the keys of `script`.
platform::headless::ReplayResult record(float score, const std::string& script) {
    return platform::headless::replay(script, [score] {
        platform::setScreenPages(0, 0);
        platform::printText("the game's last screen", platform::Ending::Line);
        recordHighScore(score);
    });
}

TEST(RecordHighScore, AQualifyingScoreIsCongratulatedNamedAndMerged) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(stored(Falling)));
    const auto run = record(3000, "wait 1000\ntype Zoe Q. Public\nkey enter\nwait 1000\n");
    EXPECT_EQ(run.programStatus, 0);  // returned to its caller
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(mergeHighScore(stored(Falling), {"Zoe Q. Public", 3000})));

    const auto& page = run.pages[0];
    EXPECT_EQ(testsupport::textAt(page, 1, 1, 22), std::string(22, ' '));  // the page was cleared first
    EXPECT_EQ(testsupport::textAt(page, 8, 29, 21), "You got a high score!");
    EXPECT_EQ(testsupport::textAt(page, 10, 29, 33), "What is your name ? Zoe Q. Public");
    EXPECT_TRUE(testsupport::inkedIn(page, 8, 1, 80, 15));
    EXPECT_TRUE(testsupport::inkedIn(page, 10, 1, 80, 15));
}

TEST(RecordHighScore, AScoreThatDoesNotQualifyShowsNothingAndLeavesTheFile) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(stored(Falling)));
    const ino_t before = testsupport::inodeOf("lullaway.scr");
    const auto run = record(100, "wait 2000\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(stored(Falling)));
    EXPECT_EQ(testsupport::inodeOf("lullaway.scr"), before);  // not even rewritten
    for (std::uint8_t pixel : run.pages[0]) ASSERT_EQ(pixel, 0);
}

TEST(RecordHighScore, AQuoteInANameIsStoredAsAnApostropheAndTheOtherEntriesAreUnharmed) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(stored(Falling)));
    record(450, "wait 500\ntype ab\"c\nkey enter\nwait 500\n");
    const auto table = parseScoreFile(readFile("lullaway.scr"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->entries[6], (HighScoreEntry{"ab'c", 450}));
    HighScoreTable expected = mergeHighScore(stored(Falling), {"ab'c", 450});
    EXPECT_EQ(*table, expected);
}

TEST(RecordHighScore, AnEmptyNameIsStoredAsAnEmptyQuotedField) {
    testsupport::ScopedWorkDir dir;
    record(1, "wait 500\nkey enter\nwait 500\n");
    const std::string bytes = readFile("lullaway.scr");
    EXPECT_EQ(bytes.substr(0, 5), "\"\",1,");
    EXPECT_EQ(parseScoreFile(bytes)->entries[0], (HighScoreEntry{"", 1}));
}

TEST(RecordHighScore, WithNoScoreFileTheGameEndsNormally) {
    // The first game of a fresh install: nothing to beat but the reset table.
    testsupport::ScopedWorkDir dir;
    auto run = record(0, "wait 2000\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));  // a score of 0 stores nothing

    run = record(715, "wait 500\ntype Ann\nkey enter\nwait 500\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(mergeHighScore(resetTable(), {"Ann", 715})));
}

TEST(RecordHighScore, ADamagedFileStopsTheProgramBeforeAnythingIsShown) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", "\"a\",1\r\n");
    const auto run = record(715, "wait 500\ntype Ann\nkey enter\nwait 3000\nkey space\nwait 500\n");
    EXPECT_NE(run.events.find(" Input past end of file\n"), std::string::npos);
    EXPECT_EQ(run.programStatus, 1);
    EXPECT_EQ(readFile("lullaway.scr"), "\"a\",1\r\n");
    EXPECT_NE(testsupport::textAt(run.pages[0], 8, 29, 21), "You got a high score!");
}

// A close of the window (or SIGINT, SIGTERM) while the name is typed stores the name as typed so
// far, as Enter would, and then ends the program as a close does: nothing after the entry runs.
TEST(RecordHighScore, ACloseDuringTheEntryStoresTheNameAsTypedSoFarAndEnds) {
    struct CloseCase {
        const char* what;
        const char* keys;
        const char* name;  // stored
    };
    const CloseCase cases[] = {
        {"a name half typed", "type Zo\n", "Zo"},
        {"nothing typed: an empty name, as Enter gives it", "", ""},
        {"edited with the cursor moved back", "type Zoe\nkey left\nkey left\ntype x\n", "Zxoe"},
        {"a line Enter would ask again for keeps its item", "type Last, First\n", "Last"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedWorkDir dir;
        writeFile("lullaway.scr", scoreFileBytes(stored(Falling)));
        bool after = false;
        const auto run = platform::headless::replay(std::string("wait 500\n") + c.keys + "wait 10\nclose\n", [&] {
            platform::setScreenPages(0, 0);
            recordHighScore(3000);
            after = true;
        });
        EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(mergeHighScore(stored(Falling), {c.name, 3000})));
        EXPECT_EQ(run.programStatus, 0);
        EXPECT_FALSE(after);  // the program ended at the entry, as the close asked
        ASSERT_NE(run.events.rfind("end "), std::string::npos) << run.events;  // it ended by itself
        EXPECT_EQ(run.events.substr(run.events.size() - 3), " 0\n") << run.events;
    }
}

TEST(RecordHighScore, ACloseDuringTheEntryWhoseRewriteFailsEndsWithStatus1WithoutWaitingForAKey) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(stored(Falling)));
    chmod("lullaway.scr", 0444);
    const auto run = record(3000, "wait 500\ntype Zoe\nclose\n");
    EXPECT_NE(run.events.find(" Path/File access error\n"), std::string::npos) << run.events;
    EXPECT_EQ(run.programStatus, 1);
    EXPECT_LT(run.endedAt, 600'000'000);  // no pause, no key awaited: nobody is there
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(stored(Falling)));
}

// The whole game in the harness, as a recording that ends with the window closed during the
// entry replays it: the level runs out of time, a name is half typed, the window is closed.
TEST(RecordHighScore, AWholeGameClosedDuringTheEntryStoresTheNameInTheHarness) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(stored({900, 800, 700, 600, 500, 400, 300, 200, 100, -1})));
    const testsupport::HarnessRun harness =
        testsupport::runHarnessScript("wait 3000\nkey space\nwait 1500\nkey space\nwait 20000\ntype Bea\nclose\n");
    EXPECT_EQ(harness.exitStatus, 0) << harness.err;
    ASSERT_NE(harness.out.rfind("end "), std::string::npos) << harness.out;
    EXPECT_EQ(harness.out.substr(harness.out.size() - 3), " 0\n");
    EXPECT_EQ(readFile("lullaway.scr"),
              scoreFileBytes(mergeHighScore(stored({900, 800, 700, 600, 500, 400, 300, 200, 100, -1}), {"Bea", 0})));
}

}  // namespace
}  // namespace scores
