// Waits for a key on the headless machine: a run of empty polls blocks until the next command,
// a cursor's blink or the end of a sounding tone, and the run is exactly the one that polling
// poll by poll gives: the same keys read at the same modeled times, the same pictures, tones and
// end. The polling run is the reference; a counter shows that the blocking run did block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/costs.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/replay.h"
#include "platform/script/script.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "support/test_support.h"
#include "support/waiting_backend.h"

namespace {

using platform::Machine;
using platform::Nanos;
using platform::headless::ReplayResult;
using platform::script::Script;

using testsupport::Ms;

using testsupport::WaitingBackend;

// What a program saw: every key it read, with the modeled time of the reading.
struct Reading {
    std::string key;
    Nanos at;
    bool operator==(const Reading&) const = default;
};

struct WaitRun {
    ReplayResult result;
    std::vector<Reading> readings;
    int blocked = 0;
    long paces = 0;
    std::vector<WaitingBackend::Ask> asked;
};

WaitRun runWith(const std::string& scriptText, bool blocks, const std::function<void(std::vector<Reading>&)>& program) {
    const Script script = platform::script::parseScript(scriptText);
    WaitRun run;
    WaitingBackend backend(script, run.result, blocks);
    try {
        platform::runProgram(backend, script.startOfDay, [&] { program(run.readings); });
    } catch (const platform::headless::ScriptFinished&) {
        // the script has run out
    }
    run.blocked = backend.blocked;
    run.paces = backend.paces;
    run.asked = backend.asked;
    return run;
}

Nanos now() { return Machine::current().now(); }

// Waits for a key the way the game's screens do: poll after poll with nothing in between.
std::string waitForKey() {
    std::string key;
    while ((key = platform::pollKey()).empty()) {
    }
    return key;
}

void expectSameRun(const WaitRun& blocking, const WaitRun& polling) {
    EXPECT_EQ(blocking.readings, polling.readings);
    EXPECT_EQ(blocking.result.events, polling.result.events);
    EXPECT_EQ(blocking.result.endedAt, polling.result.endedAt);
    EXPECT_EQ(blocking.result.programStatus, polling.result.programStatus);
    EXPECT_TRUE(blocking.result.pages == polling.result.pages);
    EXPECT_GT(blocking.blocked, 0);
    EXPECT_LT(blocking.paces * 10, polling.paces);
}

TEST(KeyWait, BlockingGivesTheRunThatPollingGives) {
    testsupport::ScopedWorkDir dir;
    struct Case {
        const char* name;
        std::string script;
        std::function<void(std::vector<Reading>&)> program;
    };
    const std::vector<Case> cases = {
        // Keys off the polls' grid, a shot in the middle of a wait, the script's end during one.
        {"plain waits",
         "wait 3\nkey a\nwait 1234\nkey b\ntype cd\nwait 5001\nshot wait.png\nwait 2\nkey e\nwait 777\n",
         [](std::vector<Reading>& readings) {
             platform::setScreenPages(0, 0);
             for (int i = 0;; ++i) {
                 const std::string key = waitForKey();
                 readings.push_back({key, now()});
                 platform::plotPoint(i, 0, 14);
                 if (i % 2 == 1) platform::busyPause(3);
             }
         }},
        // The blinking cursor of the line editor, a refused character's beep, Redo from start.
        {"line editor",
         "wait 1900\ntype Ann, Lee\nkey enter\nwait 3333\ntype \"Ann, Lee\"\nwait 620\nkey enter\nwait 1000\n",
         [](std::vector<Reading>& readings) {
             platform::setScreenPages(0, 0);
             readings.push_back({platform::readLine("Name"), now()});
             readings.push_back({waitForKey(), now()});
         }},
        // A tone still sounding when the wait begins, and the fatal report's wait.
        {"tone and fatal report",
         "wait 50\nkey x\nwait 3000\nkey y\nwait 100\n",
         [](std::vector<Reading>& readings) {
             platform::setScreenPages(0, 0);
             platform::playTone(440, 9);
             readings.push_back({waitForKey(), now()});
             platform::playTone(880, 3);
             platform::fatalError("File not found", 0x1234, 0x0056);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaitRun blocking = runWith(c.script, true, c.program);
        const WaitRun polling = runWith(c.script, false, c.program);
        ASSERT_FALSE(polling.readings.empty());
        expectSameRun(blocking, polling);
    }
}

TEST(KeyWait, BlocksOnlyUntilTheBlinkOrTheEndOfTheSoundAndOnlyStraightAfterAnEmptyPoll) {
    // The line editor asks to be woken at its next blink, a quarter second after the prompt.
    WaitRun run = runWith("wait 2000\n", true, [](std::vector<Reading>&) {
        platform::setScreenPages(0, 0);
        platform::readLine("Name");
    });
    ASSERT_FALSE(run.asked.empty());
    const Nanos firstBlink = run.asked.front().until;
    EXPECT_GT(firstBlink, run.asked.front().now);
    EXPECT_LE(firstBlink, run.asked.front().now + 250 * Ms);
    for (const auto& ask : run.asked) EXPECT_LE(ask.until - ask.now, 250 * Ms);

    // While a tone sounds the wait goes no further than its end; afterwards it has no limit.
    Nanos soundEnds = 0;
    run = runWith("wait 2000\n", true, [&](std::vector<Reading>&) {
        platform::playTone(440, 9);
        soundEnds = Machine::current().tones().silentFrom();
        waitForKey();
    });
    ASSERT_GE(run.asked.size(), 2u);
    EXPECT_EQ(run.asked[0].until, soundEnds);
    EXPECT_EQ(run.asked[1].until, platform::Never);
    EXPECT_GE(run.asked[1].now, soundEnds);

    // A poll after anything else (a pause, a drawing, a key found) is a poll of its own.
    run = runWith("key a\nwait 10\nkey b\nwait 2000\n", true, [](std::vector<Reading>& readings) {
        platform::setScreenPages(0, 0);
        for (int i = 0; i < 500; ++i) {
            if (std::string key = platform::pollKey(); !key.empty()) readings.push_back({key, now()});
            platform::busyPause(1);
            if (std::string key = platform::pollKey(); !key.empty()) readings.push_back({key, now()});
            platform::plotPoint(1, 1, 1);
        }
    });
    EXPECT_TRUE(run.asked.empty());
    EXPECT_EQ(run.readings.size(), 2u);
}

}  // namespace
