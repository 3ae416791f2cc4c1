// A recording as a file to share: it carries the score table it started from, the version that
// made it, its state hashes and its end line. Replayed by lullaway-replay, it starts from that
// table whatever score file the folder holds, leaves the folder's alone, writes the one the game
// left only to --scores FILE, and says where it drifts; every bad input has its case here.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/keys.h"
#include "support/test_support.h"
#include "support/typist.h"

namespace {

using platform::Nanos;
using testsupport::Ms;
using testsupport::ScopedWorkDir;
using testsupport::Typist;

constexpr Nanos Second = 1'000 * Ms;

// The last place holds -1, so a game that scores nothing still earns a name.
const std::string StartingTable =
    "\"a\",5,\"b\",4,\"c\",3,\"d\",2,\"e\",1,\"f\",1,\"g\",1,\"h\",1,\"i\",1,\"j\",-1\r\n";

struct Recorded {
    std::string script;      // the recording
    std::string scoresAfter; // the score file the recorded game left
    std::string events;      // what the recorded session's harness lines would be
};

// A game started, pushed about, run out of time and named Ann, then Esc on the title screen;
// recorded from StartingTable with a check on every tick, in the current directory.
Recorded recordAGame() {
    testsupport::writeFile("lullaway.scr", StartingTable);
    std::vector<Typist::Press> presses = {{3 * Second + 123'457, " "}, {5 * Second + 7, " "}};
    for (int i = 0; i < 6; ++i)
        presses.push_back({6 * Second + i * 333'333'333, std::string(i % 2 ? platform::keys::Left : platform::keys::Up)});
    for (const char* key : {"A", "n", "n"}) presses.push_back({17 * Second + 1, key});
    presses.push_back({17'500'000'003, std::string(platform::keys::Enter)});
    presses.push_back({21 * Second + 250'000'001, std::string(platform::keys::Esc)});
    Typist typist(presses);
    EXPECT_EQ(testsupport::recordSession(typist, (21 * 3600 + 30 * 60) * Second + 70 * Ms, app::runLullaway,
                                         StartingTable),
              0);
    Recorded recorded{testsupport::readFile("rec.script"), testsupport::readFile("lullaway.scr"), typist.events};
    std::filesystem::remove("lullaway.scr");
    return recorded;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(SharedRecording, ReplaysFromItsOwnTableAndWritesTheScoreFileOnlyWhereAsked) {
    ScopedWorkDir dir;
    const Recorded recorded = recordAGame();
    EXPECT_NE(recorded.script.find("\nversion " LULLAWAY_PROJECT_VERSION "\n"), std::string::npos);
    EXPECT_NE(recorded.script.find("\nscores \"a\",5,\"b\",4,"), std::string::npos) << recorded.script;
    EXPECT_TRUE(std::regex_search(recorded.script, std::regex("\nkey esc\nwait [0-9.]+\nend\n$"))) << recorded.script;
    testsupport::writeFile("game.rec", recorded.script);

    // The folder's own score file would give no name entry; it plays no part and stays.
    const std::string own = "\"Zed\",99999\r\n";
    testsupport::writeFile("lullaway.scr", own);
    const testsupport::HarnessRun run = testsupport::runHarness({"game.rec", "--scores", "after.scr"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, recorded.events);
    EXPECT_NE(run.out.find("game 0 1 timeout\n"), std::string::npos);
    EXPECT_NE(run.out.find("name \"Ann\"\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFile("after.scr"), recorded.scoresAfter);
    EXPECT_EQ(testsupport::readFile("lullaway.scr"), own);

    // Without --scores nothing is written; the private folder is gone either way.
    std::filesystem::remove("lullaway.scr");
    const testsupport::HarnessRun again = testsupport::runHarness({"game.rec"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (!entry.path().filename().string().starts_with("harness.")) names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"after.scr", "game.rec", "rec.script"}));

    // Starting from no table the score does not qualify, and the play ticks are the same: the
    // outcome lines show the difference. No file is left, so FILE goes.
    testsupport::writeFile("none.rec", replaced(recorded.script, "\nscores \"a\"", "\nscores none\n# \"a\""));
    const testsupport::HarnessRun fresh = testsupport::runHarness({"none.rec", "--scores", "after.scr"});
    EXPECT_EQ(fresh.exitStatus, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("game 0 1 timeout\n"), std::string::npos);
    EXPECT_EQ(fresh.out.find("name "), std::string::npos) << fresh.out;
    EXPECT_FALSE(std::filesystem::exists("after.scr"));
}

TEST(SharedRecording, EveryBadInputHasItsOwnMessageAndStatus) {
    ScopedWorkDir dir;
    const Recorded recorded = recordAGame();
    const std::string& good = recorded.script;
    // The first check line, and one with its ball part changed.
    const std::smatch check = [&] {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(good, m, std::regex("\ncheck ([0-9]+) ([0-9a-f]{4})([0-9a-f]{24})\n")));
        return m;
    }();
    const std::string firstCheck = check[0].str();
    const std::string otherBall = "\ncheck " + check[1].str() + " " + (check[2].str() == "0000" ? "0001" : "0000") +
                                  check[3].str() + "\n";
    const std::size_t checkLine =
        static_cast<std::size_t>(std::count(good.begin(), good.begin() + check.position(0) + 1, '\n')) + 1;

    struct Case {
        std::string name;
        std::string script;
        std::vector<std::string> extra;  // arguments after the script
        int status;
        std::string message;  // a part of standard error
        bool runs;            // whether the game was replayed (its events printed)
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, 3, "rec.test is empty: a recording cut short before its first line", false},
        {"cut short", good.substr(0, good.find("\nkey esc")) + "\n", {}, 3,
         "rec.test is cut short: its end line is missing", true},
        {"another version", replaced(good, "\nversion " LULLAWAY_PROJECT_VERSION "\n", "\nversion 0.9.1\n"), {}, 0,
         "warning: rec.test was recorded by Lullaway 0.9.1 and this is " LULLAWAY_PROJECT_VERSION, true},
        {"drift", replaced(good, firstCheck, otherBall), {}, 4,
         "rec.test:" + std::to_string(checkLine) + ": the replay differs from the recording at play tick " +
             check[1].str() + " (",
         false},  // at the first tick, before any event
        {"checks past the end", replaced(good, "\nend\n", "\ncheck 999999 0000000000000000000000000000\nend\n"), {}, 4,
         "the replay ended after play tick", true},
        {"scores without a table", "wait 10\n", {"--scores", "out.scr"}, 2,
         "--scores needs a recording that carries its score table", false},
        {"a wait over a day", "wait 86400001\n", {}, 2, "rec.test:1: a single wait may last at most a day", false},
        {"a bad table", "scores \\x0\n", {}, 2, "rec.test:1: scores needs none, empty, or the score file's bytes", false},
        {"after the end", good + "key a\n", {}, 2, "nothing may follow the end line", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile("rec.test", c.script);
        std::vector<std::string> args{"rec.test"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const testsupport::HarnessRun run = testsupport::runHarness(args);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(!run.out.empty(), c.runs) << run.out.substr(0, 200);
        EXPECT_FALSE(std::filesystem::exists("out.scr"));
    }
}

}  // namespace
