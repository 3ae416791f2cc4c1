// Recording: a session run by a stand-in for the window, whose keys arrive at moments of their
// own, is written down as a script; replayed, the script gives the same keys at the same steps,
// the same tones, pictures, end and score file. Also the script writer's text and its failures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/recording_backend.h"
#include "platform/script_writer.h"
#include "support/test_support.h"

namespace {

using platform::Nanos;
using testsupport::ScopedWorkDir;

constexpr Nanos Ms = 1'000'000;
constexpr Nanos Second = 1'000 * Ms;

std::string whole(Nanos t) { return std::to_string(t / Ms); }

// Stands in for the window: it fetches its events on every third call only, as the window does
// now and then, and each key then reaches the machine once its moment has come; it may close
// the window at a moment. It notes the tones and the end as the harness prints them.
class Typist : public platform::Backend {
public:
    struct Press {
        Nanos at;
        std::string key;
    };

    Typist(std::vector<Press> presses, std::optional<Nanos> closeAt = std::nullopt)
        : presses_(std::move(presses)), closeAt_(closeAt) {}

    void keepPace(platform::Machine& machine) override {
        if (++calls_ % 3 != 0) return;
        while (next_ < presses_.size() && presses_[next_].at <= machine.now()) machine.keys().press(presses_[next_++].key);
        if (closeAt_ && *closeAt_ <= machine.now()) machine.stop(0);
    }
    void toneQueued(const platform::QueuedTone& tone) override {
        events += "tone " + whole(tone.queuedAt) + " " + std::to_string(tone.frequency) + " " + std::to_string(tone.steps) + "\n";
    }
    void fatalShown(platform::Machine& machine, std::string_view message) override {
        events += "fatal " + whole(machine.now()) + " " + std::string(message) + "\n";
    }
    void programEnded(platform::Machine& machine, int status) override {
        events += "end " + whole(machine.now()) + " " + std::to_string(status) + "\n";
        endedAt = machine.now();
        visible = machine.screen().page(machine.screen().visiblePage());
    }

    std::string events;
    Nanos endedAt = -1;
    platform::Page visible{};

private:
    std::vector<Press> presses_;
    std::size_t next_ = 0;
    std::optional<Nanos> closeAt_;
    int calls_ = 0;
};

// Runs `program` under the typist from `startOfDay`, recording to rec.script.
int recordSession(Typist& typist, Nanos startOfDay, const std::function<void()>& program) {
    platform::ScriptWriter writer("rec.script");
    writer.start(startOfDay);
    platform::RecordingBackend recorder(typist, writer);
    return platform::runProgram(recorder, startOfDay, program);
}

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
    ASSERT_GE(script.size(), 6u);
    EXPECT_EQ(script.substr(script.size() - 6), "close\n");
    const platform::headless::ReplayResult result = platform::headless::replay(script, UnevenReader{&replayed});
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(result.events, typist.events);
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_EQ(result.endedAt, typist.endedAt);
}

TEST(Recording, AGameWithANameEntryReplaysToTheSameScoreFileAndPicture) {
    ScopedWorkDir dir;
    // The last place holds -1, so a game that scores nothing still earns a name.
    const std::string table = "\"a\",5,\"b\",4,\"c\",3,\"d\",2,\"e\",1,\"f\",1,\"g\",1,\"h\",1,\"i\",1,\"j\",-1\r\n";
    testsupport::writeFile("lullaway.scr", table);
    // Start a game and its first level, push the ball about, let the time run out, give a name,
    // then leave from the title screen: the program ends by itself.
    std::vector<Typist::Press> presses = {{3 * Second + 123'457, " "}, {5 * Second + 7, " "}};
    for (int i = 0; i < 6; ++i) presses.push_back({6 * Second + i * 333'333'333, std::string(i % 2 ? platform::keys::Left : platform::keys::Up)});
    for (const char* key : {"A", "n", "n"}) presses.push_back({17 * Second + 1, key});
    presses.push_back({17'500'000'003, std::string(platform::keys::Enter)});
    presses.push_back({21 * Second + 250'000'001, std::string(platform::keys::Esc)});
    Typist typist(presses);
    EXPECT_EQ(recordSession(typist, (21 * 3600 + 30 * 60) * Second + 70 * Ms, app::runLullaway), 0);
    const std::string scoresAfter = testsupport::readFile("lullaway.scr");
    ASSERT_NE(scoresAfter.find("\"Ann\""), std::string::npos) << scoresAfter;
    ASSERT_NE(typist.events.find("end "), std::string::npos);

    testsupport::writeFile("lullaway.scr", table);
    const platform::headless::ReplayResult result =
        platform::headless::replay(testsupport::readFile("rec.script"), app::runLullaway);
    EXPECT_EQ(testsupport::readFile("lullaway.scr"), scoresAfter);
    EXPECT_EQ(result.events, typist.events);
    EXPECT_EQ(result.endedAt, typist.endedAt);
    EXPECT_TRUE(result.visible() == typist.visible);
}

TEST(ScriptWriter, WritesTheClockKeysAndWaitsInTheScriptsOwnTerms) {
    ScopedWorkDir dir;
    {
        platform::ScriptWriter writer("s.script");
        writer.start((23 * 3600 + 59 * 60 + 59) * Second + 990 * Ms);
        writer.key(0, "y");
        writer.key(1, std::string(platform::keys::F10));
        writer.key(1, "#");
        writer.key(1'500'001, " ");
        writer.key(2'500'001, "\x01");
        writer.ended(2'500'001 + 250 * Ms);
        EXPECT_FALSE(writer.failed());
    }
    const std::string text = testsupport::readFile("s.script");
    const std::string body = text.substr(text.find("clock"));
    EXPECT_EQ(body, "clock 23:59:59.99\nkey y\nwait 0.000001\nkey f10\nkey code:35\nwait 1.5\nkey space\nwait 1\nkey code:1\nwait 250\n");
    EXPECT_EQ(text.rfind("#", 0), 0u);  // it opens with a comment saying what it is
    const platform::headless::Script script = platform::headless::parseScript(text);
    EXPECT_EQ(script.startOfDay, 86'399'990 * Ms);
    EXPECT_EQ(script.end, 252'500'001);
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_EQ(script.commands[4].at, 2'500'001);

    EXPECT_THROW(platform::ScriptWriter("s.script").start(5 * Ms), std::invalid_argument);
    for (const auto& [nanos, text] : {std::pair{Nanos{0}, "0"}, {Nanos{1}, "0.000001"}, {Nanos{10'000'000}, "10"},
                                      {Nanos{123'456'789'120}, "123456.78912"}})
        EXPECT_EQ(platform::millisecondsText(nanos), text);
}

TEST(ScriptWriter, AFileThatCannotBeWrittenIsReportedAndTheSessionGoesOn) {
    ScopedWorkDir dir;
    try {
        platform::ScriptWriter writer("no/such/dir/s.script");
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
