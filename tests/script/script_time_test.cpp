// The script's finer points: waits to the nanosecond, names for every key, the close command,
// and the script's last moment, at which a program that ends by itself still reports its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/script/key_names.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

using platform::script::Command;
using platform::script::parseScript;
using platform::headless::replay;
using platform::script::ScriptError;
using platform::Nanos;

using testsupport::Ms;

Nanos now() { return platform::Machine::current().now(); }

TEST(ScriptTime, WaitsStateMillisecondsToTheNanosecond) {
    struct Case {
        std::string wait;
        Nanos nanos;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"250", 250 * Ms},
        {"1.5", 1'500'000},
        {"0.000001", 1},
        {"12.345678", 12'345'678},
        {"7.100", 7'100'000},
        {"0.0", 0},
        {"000012.000003", 12'000'003},
        {"86400000", 86'400'000 * Ms},  // a day, the longest single wait
        {"86399999.999999", 86'400'000 * Ms - 1},
    };
    for (const Case& c : cases) {
        const platform::script::Script script = parseScript("wait " + c.wait + "\nkey a\n");
        ASSERT_EQ(script.commands.size(), 1u) << c.wait;
        EXPECT_EQ(script.commands[0].at, c.nanos) << c.wait;
        EXPECT_EQ(script.end, c.nanos) << c.wait;
    }
    // Fractions add up exactly, however many waits there are.
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "wait 0.001001\n";
    EXPECT_EQ(parseScript(many).end, 1000 * 1001);
}

TEST(ScriptTime, MalformedWaitsAreRejected) {
    for (const char* wait : {"1.", ".5", "1.1234567", "1,5", "-0.5", "1e3", "1.2.3", "0x10", "1.-5", "+1",
                             "1000000000000.000001"}) {
        try {
            parseScript(std::string("key a\nwait ") + wait + "\n");
            ADD_FAILURE() << "accepted: wait " << wait;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line(), 2) << wait;
            EXPECT_NE(error.message().find("wait needs one number of milliseconds"), std::string::npos)
                << wait << " -> " << error.message();
        }
    }
    // A day at a time, the waits may add up to the script's limit and no further.
    std::string days;
    for (int i = 0; i < 11'574; ++i) days += "wait 86400000\n";
    days += "wait 6399999.999999\n";
    EXPECT_EQ(parseScript(days).end, 1'000'000'000'000 * Ms - 1);
    EXPECT_THROW(parseScript(days + "wait 0.000002\n"), ScriptError);
}

TEST(ScriptTime, WholeMillisecondScriptsKeepTheirMeaning) {
    const platform::script::Script script = parseScript("clock 08:00:00.25\nwait 40\nkey up\nwait 1000\nshot a.png\nwait 5\n");
    EXPECT_EQ(script.startOfDay, (8 * 3600 * 100 + 25) * 10 * Ms);
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].at, 40 * Ms);
    EXPECT_EQ(script.commands[1].at, 1040 * Ms);
    EXPECT_EQ(script.end, 1045 * Ms);
}

TEST(KeyNames, EveryKeyTextHasANameThatGivesItBack) {
    std::vector<std::string> texts;
    for (int c = 1; c < 256; ++c) texts.emplace_back(1, static_cast<char>(c));
    for (int c = 0; c < 256; ++c) texts.push_back(std::string(1, '\0') + static_cast<char>(c));
    for (const std::string& text : texts) {
        const std::optional<std::string> name = platform::script::nameForKey(text);
        ASSERT_TRUE(name) << "no name for a key of " << text.size() << " characters ending in "
                          << static_cast<int>(static_cast<unsigned char>(text.back()));
        EXPECT_EQ(name->find_first_of(" \t#"), std::string::npos) << *name;  // one word of a script line
        EXPECT_EQ(platform::script::keyForName(*name), text) << *name;
        ASSERT_EQ(parseScript("key " + *name + "\n").commands.at(0).key, text) << *name;
    }
    EXPECT_FALSE(platform::script::nameForKey(""));
    EXPECT_FALSE(platform::script::nameForKey(std::string(1, '\0')));
    EXPECT_FALSE(platform::script::nameForKey("ab"));
}

TEST(KeyNames, PlainNamesComeFirstAndNumberedOnesCoverTheRest) {
    namespace keys = platform::keys;
    const std::vector<std::pair<std::string_view, std::string>> names = {
        {keys::Enter, "enter"}, {keys::Space, "space"}, {keys::F1, "f1"}, {keys::F12, "f12"},
        {"y", "y"}, {"#", "code:35"}, {"\x82", "code:130"}, {"\x01", "code:1"}, {"\x7f", "code:127"},
        {keys::NoGlyph, "scan:255"}, {std::string_view("\0\x77", 2), "scan:119"}, {std::string_view("\0\0", 2), "scan:0"},
    };
    for (const auto& [text, name] : names) EXPECT_EQ(platform::script::nameForKey(text), name) << name;
    // Numbered names in any case, and an alias for a key that has a plainer name.
    EXPECT_EQ(platform::script::keyForName("CODE:13"), std::string(keys::Enter));
    EXPECT_EQ(platform::script::keyForName("Scan:72"), std::string(keys::Up));
    for (const char* bad : {"code:0", "code:256", "code:", "code:012", "code:-1", "code:1x", "scan:256", "scan:",
                            "scan:00", "scan :1", "code 1"})
        EXPECT_FALSE(platform::script::keyForName(bad)) << bad;
}

// Reads keys and notes them; ends by itself on "q".
struct KeyLog {
    std::vector<std::string> keys;
    std::vector<Nanos> at;
    void operator()() {
        for (;;) {
            const std::string key = platform::pollKey();
            if (key == "q") platform::endProgram();
            if (!key.empty()) {
                keys.push_back(key);
                at.push_back(now());
            }
            platform::busyPause(1);
        }
    }
};

TEST(ScriptTime, AKeyAtAFractionalMomentArrivesAtTheFirstStepFromThen) {
    // The log's steps end at 0.5, 1.75, 2.25, 3.5, 4, 5.25, 5.75 ms (a 0.5 ms poll, a 1.25 ms
    // pause): a key at 4 ms is read by the poll that ends then, one a nanosecond later waits
    // for the next poll.
    for (const auto& [wait, readAt] : {std::pair{"4", 4 * Ms}, {"3.500001", 4 * Ms}, {"4.000001", 5'750'000}}) {
        KeyLog log;
        replay(std::string("wait ") + wait + "\nkey a\nwait 10\n", std::ref(log));
        ASSERT_EQ(log.keys.size(), 1u) << wait;
        EXPECT_EQ(log.at[0], readAt) << wait;
    }
}

TEST(ScriptTime, AProgramThatEndsAtTheLastMomentReportsItsEnd) {
    // "q" is read at 4 ms (the poll's cost brings time there): the end comes at 4 ms exactly.
    const auto atEnd = replay("wait 3.75\nkey q\nwait 0.25\n", KeyLog{});
    EXPECT_EQ(atEnd.events, "end 4 0\n");
    EXPECT_EQ(atEnd.programStatus, 0);
    EXPECT_EQ(atEnd.endedAt, 4 * Ms);
    // A script that stops a nanosecond earlier stops the program before it ends.
    const auto before = replay("wait 3.75\nkey q\nwait 0.249999\n", KeyLog{});
    EXPECT_EQ(before.events, "");
    EXPECT_FALSE(before.programStatus.has_value());
    EXPECT_EQ(before.endedAt, 4 * Ms);  // at the first step past the script's last moment
}

TEST(ScriptTime, CloseEndsTheProgramAtItsMomentWithStatusZero) {
    KeyLog log;
    const auto result = replay("key a\nwait 2.2\nkey b\nclose\nkey c\nwait 100\n", std::ref(log));
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_EQ(result.endedAt, 2'250'000);  // the first step at or after 2.2 ms
    EXPECT_EQ(result.events, "end 2 0\n");
    EXPECT_EQ(log.keys, std::vector<std::string>{"a"});  // b was pressed but never read
}

}  // namespace
