// Recording: a session run by a stand-in for the window, whose keys arrive at moments of their
// own, is written down as a script; replayed, the script gives the same keys at the same steps,
// the same tones and the same end. Also the script writer's text and its failures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/script/script_writer.h"
#include "support/test_support.h"
#include "support/typist.h"

namespace {

using platform::Nanos;
using testsupport::recordSession;
using testsupport::ScopedWorkDir;
using testsupport::Typist;

using testsupport::Ms;
constexpr Nanos Second = 1'000 * Ms;

// Reads keys at an uneven pace and notes each one with the moment it was read. Between polls it
// queues tones, whose waits end at odd nanoseconds, reads the clock, and waits for no time at
// all, as the machine's own waits can; "q" ends it.
struct UnevenReader {
    std::vector<std::pair<Nanos, std::string>>* log;
    void operator()() const {
        platform::Machine& machine = platform::Machine::current();
        for (int i = 0;; ++i) {
            const std::string key = platform::pollKey();
            if (!key.empty()) log->emplace_back(machine.now(), key);
            if (i % 4 != 3) machine.waitUntil(machine.now());
            if (key == "q") platform::endProgram();
            if (i % 2 == 0) platform::playTone(300 + i % 50, 0.2);
            if (i % 5 == 0) platform::clockSeconds();
            platform::busyPause(i % 3);
        }
    }
};

TEST(Recording, KeysReplayAtTheSameStepsToTheNanosecond) {
    ScopedWorkDir dir;
    // Odd moments; a burst of twenty keys at once overfills the 15-key buffer while the reader
    // is paused, and the rest comes one by one.
    std::vector<Typist::Press> presses = {{1'234'567, "a"}, {1'234'568, "b"}, {5 * Ms + 1, std::string(platform::keys::Up)}};
    for (int i = 0; i < 20; ++i) presses.push_back({40 * Ms + 999'999, std::string(1, static_cast<char>('A' + i))});
    presses.push_back({77'777'777, "\x82"});
    presses.push_back({77'777'777, std::string(platform::keys::NoGlyph)});
    presses.push_back({123 * Ms, "q"});
    Typist typist(presses);
    std::vector<std::pair<Nanos, std::string>> live, replayed;
    const Nanos start = (13 * 3600 + 7) * Second + 420 * Ms;
    EXPECT_EQ(recordSession(typist, start, UnevenReader{&live}), 0);
    ASSERT_EQ(live.back().second, "q");

    const std::string script = testsupport::readFile("rec.script");
    EXPECT_NE(script.find("clock 13:00:07.42\n"), std::string::npos) << script;
    EXPECT_NE(script.find("key code:130\nkey scan:255\n"), std::string::npos) << script;
    const platform::headless::ReplayResult result = platform::headless::replay(script, UnevenReader{&replayed});
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(result.events, typist.events);
    EXPECT_EQ(result.endedAt, typist.endedAt);
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_LT(live.size(), presses.size());  // the burst lost keys to the full buffer, in both runs
    // The tones' waits end at odd moments: some wait needs all six decimals.
    EXPECT_TRUE(std::regex_search(script, std::regex("\nwait [0-9]+\\.[0-9]{6}\n"))) << script;
}

TEST(Recording, AClosedWindowIsAClose) {
    ScopedWorkDir dir;
    Typist typist({{2 * Ms, "a"}, {3'000'001, "b"}}, 9'876'543);
    std::vector<std::pair<Nanos, std::string>> live, replayed;
    EXPECT_EQ(recordSession(typist, 0, UnevenReader{&live}), 0);
    const std::string script = testsupport::readFile("rec.script");
    ASSERT_GE(script.size(), 10u);
    EXPECT_EQ(script.substr(script.size() - 10), "close\nend\n");
    const platform::headless::ReplayResult result = platform::headless::replay(script, UnevenReader{&replayed});
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(result.events, typist.events);
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_EQ(result.endedAt, typist.endedAt);
}

// A close while a line is typed ends the line as Enter would; the program goes on to store it and
// then ends. The recording states the close at its moment and ends with it, and its replay comes
// to the same line and the same end.
TEST(Recording, ACloseWhileALineIsTypedEndsTheLineAndReplaysToTheSameEnd) {
    ScopedWorkDir dir;
    Typist typist({{10 * Ms, "O"}, {11 * Ms, "k"}}, 30 * Ms + 3);
    std::vector<std::string> lines;
    std::vector<Nanos> storedAt;
    auto program = [&] {
        platform::setScreenPages(0, 0);
        lines.push_back(platform::readLine("Name"));
        platform::playTone(440, 1);  // what the caller does to store it takes time
        storedAt.push_back(platform::Machine::current().now());
        platform::endIfClosed();
        lines.push_back("went on");
    };
    EXPECT_EQ(recordSession(typist, 0, program), 0);
    const std::string script = testsupport::readFile("rec.script");
    ASSERT_GE(script.size(), 10u);
    EXPECT_EQ(script.substr(script.size() - 10), "close\nend\n") << script;
    EXPECT_GT(typist.endedAt, 30 * Ms);

    const platform::headless::ReplayResult result = platform::headless::replay(script, program);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ok", "Ok"}));
    ASSERT_EQ(storedAt.size(), 2u);
    EXPECT_EQ(storedAt[0], storedAt[1]);
    EXPECT_EQ(result.events, typist.events);
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_EQ(result.endedAt, typist.endedAt);
}

TEST(Recording, TheWindowIsToldOfALineBeingTypedAndOfFilesToKeep) {
    ScopedWorkDir dir;
    Typist typist({{10 * Ms, "O"}, {11 * Ms, "k"}, {12 * Ms, std::string(platform::keys::Enter)}});
    std::string line;
    int kept = -1;
    EXPECT_EQ(recordSession(typist, 0, [&] {
                  platform::setScreenPages(0, 0);
                  line = platform::readLine("Name");
                  kept = platform::persistFiles();
              }),
              0);
    EXPECT_EQ(line, "Ok");
    EXPECT_EQ(typist.editingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(typist.filesKept, 1);
    EXPECT_EQ(kept, 0);
}

TEST(ScriptWriter, WritesTheClockKeysAndWaitsInTheScriptsOwnTerms) {
    ScopedWorkDir dir;
    const std::optional<std::string> scores = "\"A\\b\",1\r\n";
    {
        platform::script::ScriptWriter writer("s.script");
        writer.start((23 * 3600 + 59 * 60 + 59) * Second + 990 * Ms, "1.2.3", &scores);
        writer.key(0, "y");
        writer.key(1, std::string(platform::keys::F10));
        writer.key(1, "#");
        writer.key(1'500'001, " ");
        writer.key(2'500'001, "\x01");
        writer.ended(2'500'001 + 250 * Ms);
        EXPECT_FALSE(writer.failed());
    }
    const std::string text = testsupport::readFile("s.script");
    const std::string body = text.substr(text.find("version"));
    EXPECT_EQ(body, "version 1.2.3\nclock 23:59:59.99\nscores \"A\\\\b\",1\\x0d\\x0a\nkey y\nwait 0.000001\nkey f10\n"
                    "key code:35\nwait 1.5\nkey space\nwait 1\nkey code:1\nwait 250\nend\n");
    EXPECT_EQ(text.rfind("#", 0), 0u);  // it opens with a comment saying what it is
    const platform::script::Script script = platform::script::parseScript(text);
    EXPECT_EQ(script.startOfDay, 86'399'990 * Ms);
    EXPECT_EQ(script.end, 252'500'001);
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_EQ(script.commands[4].at, 2'500'001);

    EXPECT_EQ(script.version, "1.2.3");
    EXPECT_TRUE(script.hasScores);
    EXPECT_EQ(script.scoreFile, scores);
    EXPECT_TRUE(script.ended);

    EXPECT_THROW(platform::script::ScriptWriter("s.script").start(5 * Ms, "1.2.3", &scores), std::invalid_argument);
    for (const auto& [nanos, text] : {std::pair{Nanos{0}, "0"}, {Nanos{1}, "0.000001"}, {Nanos{10'000'000}, "10"},
                                      {Nanos{123'456'789'120}, "123456.78912"}})
        EXPECT_EQ(platform::script::millisecondsText(nanos), text);
}

TEST(ScriptWriter, AFileThatCannotBeWrittenIsReportedAndTheSessionGoesOn) {
    ScopedWorkDir dir;
    try {
        platform::script::ScriptWriter writer("no/such/dir/s.script");
        ADD_FAILURE() << "opened a file in a missing directory";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot record to no/such/dir/s.script: No such file or directory");
    }
    // A file size limit makes the writes fail part way, as a full disk would: the writer says
    // so once and the program runs on to its own end.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<Typist::Press> presses;
    for (int i = 0; i < 100; ++i) presses.push_back({i * 3 * Ms + 1, "x"});
    presses.push_back({400 * Ms, "q"});
    Typist typist(presses);
    std::vector<std::pair<Nanos, std::string>> live;
    ::testing::internal::CaptureStderr();
    const int status = recordSession(typist, 0, UnevenReader{&live});
    const std::string err = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(live.back().second, "q");
    EXPECT_EQ(err, "lullaway: the recording stops here: cannot write rec.script: File too large\n");
    EXPECT_LE(std::filesystem::file_size("rec.script"), 300u);
}

}  // namespace
