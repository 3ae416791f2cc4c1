// The replay harness: its script parser, the headless backend's commands and event lines,
// pictures, determinism, and the lullaway-replay program's exit statuses and messages.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/media/png_file.h"
#include "platform/media/screenshot.h"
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
using testsupport::ScopedWorkDir;

using testsupport::Ms;

// Modeled time of the current machine, in nanoseconds, not the host's clock. The tests call it
// from inside the replayed program, while that machine is running.
Nanos now() { return platform::Machine::current().now(); }
// Integer division rounds down, so 3.75 ms becomes 3, the same whole milliseconds that the event
// lines carry.
long long millis(Nanos t) { return t / Ms; }

// Keeps the Key commands in script order and drops pictures. A type line yields one Key command
// per character, so the list shows how such a line was split.
std::vector<std::string> keysOf(const platform::script::Script& script) {
    std::vector<std::string> keys;
    for (const Command& c : script.commands) {
        if (c.kind == Command::Kind::Key) keys.push_back(c.key);
    }
    return keys;
}

// --- parser -----------------------------------------------------------------------------------

TEST(ReplayScript, CommandsHappenAtTheCursorTime) {
    // The cursor starts at 0 and only waits move it: y falls at 0, then a, b and first.png at 250
    // ms, wait 0 adds nothing, second.png falls at 1250 ms, and the last wait takes the end to
    // 1290 ms.
    const platform::script::Script script = parseScript(
        "# a session\n"
        "clock 12:34:56.78\n"
        "\n"
        "key y\n"
        "wait 250   # a quarter second\n"
        "type ab\n"
        "shot first.png\n"
        "  wait 0\n"
        "wait 1000\n"
        "page 1 second.png\n"
        "wait 40\r\n");
    // 12:34:56 is 45,296 whole seconds and the .78 adds 780 ms. The LL factor makes the product 64
    // bits wide, since 45,296 times a billion does not fit an int.
    EXPECT_EQ(script.startOfDay, ((12 * 60 + 34) * 60 + 56) * 1'000'000'000LL + 780 * Ms);
    // Five commands: y, a, b and two pictures. The clock, wait, comment and blank lines make none.
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(script.commands.size(), 5u);
    const Command& y = script.commands[0];
    EXPECT_EQ(y.kind, Command::Kind::Key);
    EXPECT_EQ(y.key, "y");
    EXPECT_EQ(y.at, 0);
    EXPECT_EQ(y.line, 4);
    EXPECT_EQ(script.commands[1].key, "a");
    EXPECT_EQ(script.commands[2].key, "b");
    EXPECT_EQ(script.commands[2].at, 250 * Ms);
    EXPECT_EQ(script.commands[2].line, 6);
    const Command& shot = script.commands[3];
    EXPECT_EQ(shot.kind, Command::Kind::Picture);
    // shot names no page, so the command holds this marker instead of 0 or 1, and which page it
    // means is settled when the picture is taken.
    EXPECT_EQ(shot.page, Command::VisiblePage);
    EXPECT_EQ(shot.file, "first.png");
    EXPECT_EQ(shot.at, 250 * Ms);
    const Command& page = script.commands[4];
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.file, "second.png");
    EXPECT_EQ(page.at, 1250 * Ms);
    // The end is the cursor after the last line, not the time of the last command, so a trailing
    // wait keeps the program running longer. The carriage return before the line feed does not
    // spoil the number.
    EXPECT_EQ(script.end, 1290 * Ms);
}

TEST(ReplayScript, EmptyScriptStartsAtMidnightAndEndsAtOnce) {
    const platform::script::Script script = parseScript("# nothing\n\n");
    EXPECT_EQ(script.startOfDay, 0);
    EXPECT_TRUE(script.commands.empty());
    EXPECT_EQ(script.end, 0);
}

TEST(ReplayScript, KeyNamesGiveTheKeyTexts) {
    namespace keys = platform::keys;
    // A single printable character stands for itself and keeps its case, so y and Y differ. The
    // longer names ignore case, as F10 and Enter at the end show.
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {"y", "y"}, {"Y", "Y"}, {"7", "7"}, {"~", "~"}, {"space", keys::Space}, {"enter", keys::Enter},
        {"esc", keys::Esc}, {"backspace", keys::Backspace}, {"tab", keys::Tab}, {"up", keys::Up},
        {"down", keys::Down}, {"left", keys::Left}, {"right", keys::Right}, {"home", keys::Home},
        {"end", keys::End}, {"pgup", keys::PageUp}, {"pgdn", keys::PageDown}, {"ins", keys::Insert},
        {"del", keys::Delete}, {"f1", keys::F1}, {"f2", keys::F2}, {"f9", keys::F9}, {"f10", keys::F10},
        {"f11", keys::F11}, {"f12", keys::F12}, {"F10", keys::F10}, {"Enter", keys::Enter},
    };
    for (const auto& [name, text] : cases) {
        const platform::script::Script script = parseScript("key " + name + "\n");
        ASSERT_EQ(script.commands.size(), 1u) << name;
        EXPECT_EQ(script.commands[0].key, std::string(text)) << name;
    }
    // f0 and f13 lie just outside f1 to f12, spacebar is longer than a known name, and é is a
    // single character but not ASCII.
    for (const char* unknown : {"f0", "f13", "spacebar", "ctrl", "é"})
        EXPECT_FALSE(platform::script::keyForName(unknown).has_value()) << unknown;
}

TEST(ReplayScript, TypePressesTheWholeRestOfTheLine) {
    // '#' and blanks are text in a type line; one blank after "type" separates it.
    EXPECT_EQ(keysOf(parseScript("type a # b\n")), (std::vector<std::string>{"a", " ", "#", " ", "b"}));
    // The first blank separates, the second is text, and so is the blank before the line's end.
    // Only the carriage return is dropped, which leaves three keys.
    EXPECT_EQ(keysOf(parseScript("type  x \r\n")), (std::vector<std::string>{" ", "x", " "}));
    // A tab may stand before the command and may also be the one separating blank. Quotes are
    // pressed like other characters rather than wrapping the text, and the last line needs no line
    // feed.
    EXPECT_EQ(keysOf(parseScript("\ttype\t\"Ann, Lee\"")),
              (std::vector<std::string>{"\"", "A", "n", "n", ",", " ", "L", "e", "e", "\""}));
}

TEST(ReplayScript, HashStartsACommentOnlyAfterABlank) {
    // A # inside a word belongs to it, so a#1.png stays whole, while one after a space or tab
    // opens a comment. The third line is a comment after blanks and makes no command.
    const platform::script::Script script = parseScript("shot a#1.png # the first\npage 0 b#.png\t#\n  # indented\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].file, "a#1.png");
    EXPECT_EQ(script.commands[1].file, "b#.png");
}

TEST(ReplayScript, MalformedLinesAreRejectedWithTheirNumber) {
    struct Case {
        std::string script;
        int line;
        std::string message;  // a part of it
    };
    // Some rows sit at a limit. Waits may have fractions, so 86400000.000001 ms is a day and one
    // nanosecond and is refused for its length, while a number of twenty digits is refused as no
    // number at all. Check ticks must rise strictly, so 8 after 8 fails. In the last row both foo
    // and bar are unknown, and the earlier line, 5, is the one reported.
    const std::vector<Case> cases = {
        {"bogus", 1, "unknown command \"bogus\""},
        {"Wait 5", 1, "unknown command \"Wait\""},
        {"wait", 1, "wait needs one number of milliseconds"},
        {"wait -5", 1, "wait needs one number of milliseconds"},
        {"wait 10 20", 1, "wait needs one number of milliseconds"},
        {"wait 99999999999999999999", 1, "wait needs one number of milliseconds"},
        {"wait 86400000.000001", 1, "a single wait may last at most a day (86400000 ms)"},
        {"wait 600000000000", 1, "a single wait may last at most a day"},
        {"key", 1, "key needs one key name"},
        {"key a b", 1, "key needs one key name"},
        {"key #", 1, "key needs one key name"},
        {"key nope", 1, "unknown key name \"nope\""},
        {"type", 1, "type needs text"},
        {"type ", 1, "type needs text"},
        {"type caf\xc3\xa9", 1, "printable ASCII"},
        {"shot", 1, "shot needs one file name ending in .png"},
        {"shot a.txt", 1, "shot needs one file name ending in .png"},
        {"shot a.png b.png", 1, "shot needs one file name ending in .png"},
        {"page 0", 1, "page needs a page number"},
        {"page 2 a.png", 1, "page number must be 0 or 1"},
        {"page x a.png", 1, "page number must be 0 or 1"},
        {"view", 1, "view needs one file name ending in .png"},
        {"view a.gif", 1, "view needs one file name ending in .png"},
        {"view 1 a.png", 1, "view needs one file name ending in .png"},
        {"close now", 1, "close takes nothing after it"},
        {"clock 24:00:00.00", 1, "clock needs one time of day"},
        {"clock 12:00", 1, "clock needs one time of day"},
        {"clock 1:00:00.00", 1, "clock needs one time of day"},
        {"wait 1\nclock 00:00:00.00", 2, "clock belongs to the header, before the first timed command"},
        {"key a\nversion 1.0.0", 2, "version belongs to the header"},
        {"close\nscores none", 2, "scores belongs to the header"},
        {"clock 00:00:00.00\nclock 00:00:00.00", 2, "the clock is given twice"},
        {"version 1.0.0\nversion 1.0.0", 2, "the version is given twice"},
        {"version", 1, "version needs one version number"},
        {"version 1.0-beta", 1, "version needs one version number"},
        {"scores none\nscores none", 2, "the score table is given twice"},
        {"scores", 1, "scores needs the score file's text after one blank, or none"},
        {"scores \\q", 1, "scores needs none, empty, or the score file's bytes"},
        {"scores \\x4", 1, "scores needs none, empty, or the score file's bytes"},
        {"scores caf\xc3\xa9", 1, "scores needs none, empty, or the score file's bytes"},
        {"check 8", 1, "check needs a play tick (1 or more) and a state hash of 28 hex digits"},
        {"check 0 0000000000000000000000000000", 1, "check needs a play tick (1 or more)"},
        {"check 8 000000000000000000000000000", 1, "state hash of 28 hex digits"},
        {"check 8 000000000000000000000000000g", 1, "state hash of 28 hex digits"},
        {"check 8 0000000000000000000000000000\ncheck 8 0000000000000000000000000000", 2,
         "check ticks must rise: tick 8 comes after tick 8"},
        {"end now", 1, "end takes nothing after it"},
        {"wait 5\nend\nkey a", 3, "nothing may follow the end line"},
        {"end\nend", 2, "nothing may follow the end line"},
        {"key a\x01", 1, "control character"},
        {"\n\n# fine\nwait 5\nfoo\nbar", 5, "unknown command \"foo\""},
    };
    for (const Case& c : cases) {
        try {
            parseScript(c.script);
            // Reached only when parseScript returned without throwing. ADD_FAILURE does not leave
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line(), c.line) << c.script;
            EXPECT_NE(error.message().find(c.message), std::string::npos) << c.script << " -> " << error.message();
            // what() joins the two parts, as in "3: unknown key name". The program puts the
            // script's file name and a colon in front of that.
            EXPECT_EQ(std::string(error.what()), std::to_string(c.line) + ": " + error.message());
        }
    }
}

TEST(ReplayScript, ClockAfterCommentsIsStillTheFirstCommand) {
    EXPECT_EQ(parseScript("# start late\n\nclock 23:59:59.99\n").startOfDay, 86'399'990 * Ms);
}

// --- running ---------------------------------------------------------------------------------

// A small program that draws each key it reads as a point in row 0, one column per key, in a
// colour taken from the key's last character, and notes when it read it.
struct KeyDrawer {
    // keys and readAt grow together: readAt[i] is the modeled time at which keys[i] was read.
    std::vector<std::string> keys;
    std::vector<Nanos> readAt;

    // Never returns by itself; the run ends when the script does. Tests hand it over with
    // std::ref, so that the lists filled here are the ones they look at afterwards.
    void operator()() {
        platform::setScreenPages(0, 0);
        for (;;) {
            const std::string key = platform::pollKey();
            // pollKey does not wait: an empty string means that no key was in the buffer.
            if (!key.empty()) {
                // Plotted before the key is stored, so that keys.size() is still this key's own
                // column. The colour lies in 1 to 15 and thus differs from the background 0: 'a'
                // is 97, 97 % 15 is 7, so it gets colour 8.
                platform::plotPoint(static_cast<double>(keys.size()), 0, 1 + key.back() % 15);
                keys.push_back(key);
                readAt.push_back(now());
            }
            // Four counts of 1.25 ms make a round of about 5 ms, with at most one key read in
            // each. The time limits in the test below rest on this.
            platform::busyPause(4);
        }
    }
};

TEST(ReplayRun, KeysArriveAtTheirTimeAndPicturesShowThePageThen) {
    ScopedWorkDir dir;
    KeyDrawer drawer;
    const platform::headless::ReplayResult result = replay(
        "key a\nwait 100\nshot one.png\ntype bc\nkey up\nwait 100\nshot two.png\nwait 10\n", std::ref(drawer));

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.events, "");  // stopped by the script's end: no end line
    // programStatus is set only when the program itself ends. exitStatus speaks for the replay,
    // and is 0 although the program was cut off.
    EXPECT_FALSE(result.programStatus.has_value());
    // The script ends at 100 + 100 + 10 ms. The program may be in the middle of a 5 ms pause then,
    // hence the allowance up to 216.
    EXPECT_GE(result.endedAt, 210 * Ms);
    EXPECT_LT(result.endedAt, 216 * Ms);

    ASSERT_EQ(drawer.keys, (std::vector<std::string>{"a", "b", "c", std::string(platform::keys::Up)}));
    EXPECT_LT(drawer.readAt[0], 6 * Ms);
    // b, c and Up are all pressed at 100 ms but read one per round, so the last is read some three
    // rounds later, still before 120 ms.
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(drawer.readAt[i], 100 * Ms);
        EXPECT_LT(drawer.readAt[i], 120 * Ms);
    }

    std::string error;
    const auto one = testsupport::readPagePng("one.png", &error);
    ASSERT_TRUE(one) << error;
    EXPECT_EQ(testsupport::pixelOf(*one, 0, 0), 1 + 'a' % 15);
    EXPECT_EQ(testsupport::pixelOf(*one, 1, 0), 0);  // "b" was pressed after the shot
    const auto two = testsupport::readPagePng("two.png", &error);
    ASSERT_TRUE(two) << error;
    EXPECT_EQ(testsupport::pixelOf(*two, 1, 0), 1 + 'b' % 15);
    // The text of the Up key ends in 'H', which is 72; 72 % 15 is 12, so column 3 has colour 13.
    EXPECT_EQ(testsupport::pixelOf(*two, 3, 0), 1 + 'H' % 15);
    // No key comes after the second shot, so the page does not change in the last 10 ms and the
    // picture equals the final screen.
    EXPECT_EQ(*two, result.visible());
}

TEST(ReplayRun, AFullKeyBufferDropsFurtherKeys) {
    std::vector<std::string> read;
    // Twenty letters, a to t, all pressed at time 0.
    const platform::headless::ReplayResult result = replay("type abcdefghijklmnopqrst\nwait 200\n", [&] {
        // About 50 ms without polling, so that the whole line meets a buffer nobody empties.
        // Polling at once would make room for more than fifteen keys.
        platform::busyPause(40);
        for (;;) {
            std::string key = platform::pollKey();
            if (!key.empty()) read.push_back(key);
            platform::busyPause(1);
        }
    });
    // The buffer keeps the oldest keys: a to o are read, and p to t are lost rather than pushing
    // earlier ones out.
    ASSERT_EQ(read.size(), 15u);
    EXPECT_EQ(read.front(), "a");
    EXPECT_EQ(read.back(), "o");
    EXPECT_FALSE(result.programStatus.has_value());
}

TEST(ReplayRun, PagesAreWrittenAsEightBitPalettePngs) {
    ScopedWorkDir dir;
    const platform::headless::ReplayResult result = replay("wait 100\nshot shown.png\npage 0 zero.png\npage 1 one.png\n", [] {
        platform::setScreenPages(1, 0);  // draw on page 1 while page 0 is shown
        platform::fillBox(0, 0, 639, 349, 9);
        platform::plotPoint(639, 349, 14);
        // Keeps the program alive until the pictures are due at 100 ms. A program that returned
        // would end the run before they were taken.
        for (;;) platform::busyPause(10);
    });
    ASSERT_EQ(result.exitStatus, 0);
    const std::string png = testsupport::readFile("one.png");
    // A PNG file has 8 bytes of signature, 8 of chunk length and type, then 4 each for width and
    // height, so bit depth is byte 24 and colour type byte 25. Both must exist before they are
    // read.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 8u);  // bit depth
    EXPECT_EQ(static_cast<unsigned char>(png[25]), 3u);  // colour type: palette
    // Page 0 is the one shown, so shot and page 0 must give the same bytes, even though the
    // drawing went to page 1.
    EXPECT_EQ(testsupport::readFile("shown.png"), testsupport::readFile("zero.png"));

    std::string error;
    const auto zero = testsupport::readPagePng("zero.png", &error);
    const auto one = testsupport::readPagePng("one.png", &error);
    ASSERT_TRUE(zero && one) << error;
    EXPECT_EQ(*zero, result.pages[0]);
    EXPECT_EQ(*one, result.pages[1]);
    EXPECT_EQ(testsupport::pixelOf(*one, 0, 0), 9);
    EXPECT_EQ(testsupport::pixelOf(*one, 639, 349), 14);
    EXPECT_EQ(testsupport::pixelOf(*zero, 639, 349), 0);
}

TEST(ReplayRun, ViewWritesTheShownPageAsTheWindowScalesIt) {
    ScopedWorkDir dir;
    const platform::script::Script script = parseScript("wait 100\nview big.png\nshot small.png\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_TRUE(script.commands[0].scaled);
    EXPECT_EQ(script.commands[0].page, Command::VisiblePage);
    EXPECT_FALSE(script.commands[1].scaled);
    const platform::headless::ReplayResult result = replay(script, [] {
        // Page 1 is filled with colour 9 so that a view taken from the wrong page would differ in
        // nearly every pixel.
        platform::setScreenPages(1, 0);  // page 1 is drawn on, page 0 is shown
        platform::fillBox(0, 0, 639, 349, 9);
        platform::setScreenPages(0, 0);
        platform::fillBox(100, 100, 101, 100, 14);
        for (;;) platform::busyPause(10);
    });
    ASSERT_EQ(result.exitStatus, 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "big.png"));
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 960u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    // libpng's simplified reader fills in the file's own format first. Changing it between the
    // begin and finish calls asks for three bytes a pixel, and must come before PNG_IMAGE_SIZE,
    // which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const std::vector<std::uint32_t> expected = platform::media::scaledView(result.pages[0]);
    ASSERT_EQ(rgb.size(), expected.size() * 3);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Packs red, green and blue into one 0xRRGGBB number, the form scaledView returns.
        const std::uint32_t got = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
        // ASSERT stops at the first wrong pixel; EXPECT could print over a million messages for a
        // 1280 by 960 picture.
        ASSERT_EQ(got, expected[i]) << "at (" << i % 1280 << ", " << i / 1280 << ")";
    }
    // The yellow pair of page pixels (100-101, 100) is four view columns from 200 at 2 × 960/350.
    EXPECT_EQ(expected[275 * 1280 + 200], 0xFFFF55u);
    EXPECT_EQ(expected[275 * 1280 + 203], 0xFFFF55u);
    EXPECT_EQ(expected[275 * 1280 + 204], 0u);
}

TEST(ReplayRun, TonesAndTheEndAreReportedInWholeMilliseconds) {
    ScopedWorkDir dir;
    std::vector<Nanos> queued;
    Nanos last = 0;
    std::ostringstream streamed;
    const platform::headless::ReplayResult result = replay("wait 5000\nshot never.png\n", [&] {
        platform::busyPause(3);
        platform::playTone(440, 0.2);
        // Read after the call, because playTone may first wait for its turn in the tone queue, and
        // the event carries the time at which the tone was queued.
        queued.push_back(now());
        platform::playTone(880, 0.05);
        queued.push_back(now());
        platform::playTone(1000, 2);
        queued.push_back(now());
        platform::setScreenPages(0, 0);
        platform::plotPoint(5, 5, 12);
        last = now();
    }, &streamed);

    // The last number of a tone line is the length in the queue's steps, not in seconds: 0.2 s
    // gives 6, 0.05 s gives 1 and 2 s gives 66.
    const std::string expected = "tone " + std::to_string(millis(queued[0])) + " 440 6\n" +
                                 "tone " + std::to_string(millis(queued[1])) + " 880 1\n" +
                                 "tone " + std::to_string(millis(queued[2])) + " 1000 66\n" +
                                 "end " + std::to_string(millis(last)) + " 0\n";
    EXPECT_EQ(result.events, expected);
    // The optional stream receives the same lines that the result collects.
    EXPECT_EQ(streamed.str(), expected);
    EXPECT_EQ(millis(queued[0]), 3);  // 3 counts of 1.25 ms and a call
    // A program that simply returns has ended with status 0, just as with endProgram.
    EXPECT_EQ(result.programStatus, 0);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.pixel(5, 5), 12);  // the screen as the program left it
    EXPECT_FALSE(std::filesystem::exists("never.png"));  // the program had ended
}

TEST(ReplayRun, TheFatalReportIsReportedAndAKeyEndsItWithStatusOne) {
    Nanos shownAt = 0;
    const platform::headless::ReplayResult result = replay("wait 2000\nkey x\nwait 100\n", [&] {
        platform::setScreenPages(0, 0);
        platform::busyPause(7);
        // Taken before the call, since fatalError shows its report, waits for a key and does not
        // come back.
        shownAt = now();
        platform::fatalError("File not found", 0x1234, 0x0056);
    });
    // The report stays up until x arrives at 2000 ms, so the end line has exactly that time, and
    // status 1.
    EXPECT_EQ(result.events, "fatal " + std::to_string(millis(shownAt)) + " File not found\nend 2000 1\n");
    EXPECT_EQ(result.programStatus, 1);
    // A fatal error in the program is a valid outcome of a replay, so the replay's own status
    // stays 0.
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(ReplayRun, EndProgramEndsWithStatusZeroBeforeTheScriptDoes) {
    const platform::headless::ReplayResult result = replay("wait 30\nkey q\nwait 1000\n", [] {
        for (;;) {
            if (platform::pollKey() == "q") platform::endProgram();
            platform::busyPause(1);
        }
    });
    ASSERT_EQ(result.programStatus, 0);
    // rfind with position 0 tests only for a prefix. The key comes at 30 ms and is polled about
    // every 1.25 ms, so the time begins with a 3; the limit below rules out longer numbers such as
    // 300.
    EXPECT_EQ(result.events.rfind("end 3", 0), 0u) << result.events;  // at 30 ms and a little
    EXPECT_LT(result.endedAt, 33 * Ms);
}

TEST(ReplayRun, APictureThatCannotBeWrittenStopsTheRunAtOnce) {
    ScopedWorkDir dir;
    bool reachedLater = false;
    const platform::headless::ReplayResult result =
        replay("wait 20\nshot no/such/dir/a.png\nwait 100\nshot b.png\n", [&] {
            while (now() < 100 * Ms) platform::busyPause(1);
            // Set only once modeled time passes 100 ms. The failing shot is due at 20 ms, so a run
            // that stops at once never gets here.
            reachedLater = true;
            for (;;) platform::busyPause(1);
        });
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.error.find("no/such/dir/a.png"), std::string::npos) << result.error;
    EXPECT_FALSE(reachedLater);
    EXPECT_FALSE(result.programStatus.has_value());
    EXPECT_FALSE(std::filesystem::exists("b.png"));
}

TEST(ReplayRun, TheClockStartsAtTheScriptsTimeOfDay) {
    float first = -1, later = -1;
    replay("clock 23:59:59.90\nwait 400\n", [&] {
        first = platform::clockSeconds();
        // 240 counts of 1.25 ms are 300 ms. Midnight is 100 ms after the start, so the clock then
        // reads about 0.2 s, and the 400 ms script leaves time for it.
        platform::busyPause(240);  // 0.3 s: past midnight
        later = platform::clockSeconds();
        for (;;) platform::busyPause(10);
    });
    // The PC clock moves in ticks of about 55 ms, so its first reading can lie a little before
    // 86399.9.
    EXPECT_GT(first, 86399.8f);
    EXPECT_LT(first, 86400.0f);
    EXPECT_LT(later, 0.3f);
}

TEST(ReplayRun, TheSameScriptGivesTheSameEventsAndPictures) {
    const std::string script = "clock 07:15:00.42\nwait 300\nshot a.png\ntype xyz\nwait 500\npage 1 b.png\n";
    auto program = [] {
        // The seed comes from the script's clock line rather than the host's time, so both runs
        // draw the same random numbers.
        platform::seedRandom(platform::clockSeconds());
        platform::setScreenPages(0, 0);
        for (int i = 0;; ++i) {
            const std::string key = platform::pollKey();
            const double x = 639 * platform::randomUnit(), y = 349 * platform::randomUnit();
            platform::plotPoint(x, y, 1 + (i + static_cast<int>(key.size())) % 15);
            if (i % 50 == 0) platform::playTone(200 + static_cast<int>(800 * platform::randomUnit()), 0.2);
            platform::busyPause(2);
        }
    };
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        // A new directory for each run, so that the second cannot read pictures left by the first.
        ScopedWorkDir dir;
        const platform::headless::ReplayResult result = replay(script, program);
        ASSERT_EQ(result.exitStatus, 0);
        // Events and both pictures are joined into one string, so a single comparison covers them
        // all.
        runs.push_back(result.events + testsupport::readFile("a.png") + testsupport::readFile("b.png"));
    }
    // Without tones the event text could be empty in both runs, and their equality would say
    // little about events.
    EXPECT_NE(runs[0].find("tone "), std::string::npos);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(PngWriter, AFailedWriteIsReportedAndLeavesNoPartFile) {
    ScopedWorkDir dir;
    // A file size limit of 64 bytes makes the write fail part way, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error code
    // that the writer can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old limits so that only the soft one is lowered. The hard limit stays, which
    // lets the process raise the soft one again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        platform::media::writePagePng("big.png", platform::Page{});
    } catch (const platform::media::FileError& error) {
        message = error.what();
    }
    // The limit and the signal setting hold for the whole process, so both are put back before the
    // checks, whose own output might go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    // If nothing was thrown, message is still empty and this check fails.
    EXPECT_EQ(message, "cannot write big.png: File too large");
    EXPECT_FALSE(std::filesystem::exists("big.png"));
}

TEST(PageFixtures, ADifferenceIsLocatedAndForeignPicturesAreRefused) {
    ScopedWorkDir dir;
    platform::Page page{};
    // Pages are stored row by row, so this index is x = 3, y = 4.
    page[4 * platform::ScreenWidth + 3] = 13;
    const std::string fixture = dir.path() + "/fixture.png";
    platform::media::writePagePng(fixture, page);
    EXPECT_TRUE(testsupport::pageMatchesFixture(page, fixture));

    platform::Page other = page;
    other[4 * platform::ScreenWidth + 3] = 0;
    // The second difference is at (600, 9). With the one at (3, 4) it spans the box named in the
    // message, and (3, 4) comes first in row order.
    other[9 * platform::ScreenWidth + 600] = 2;
    const ::testing::AssertionResult differs = testsupport::pageMatchesFixture(other, fixture);
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("2 pixels differ from " + fixture + " within (3, 4)-(600, 9); "
                                                  "first at (3, 4): expected colour 13, got 0"),
              std::string::npos)
        << differs.message();

    // An RGB picture with a colour that no EGA colour has, and one of the wrong size.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = platform::ScreenWidth;
    image.height = platform::ScreenHeight;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image), 0);
    // The other bytes are 0, and black is an EGA colour, so only the red value 1 of the first
    // pixel makes the picture foreign.
    rgb[0] = 1;
    ASSERT_TRUE(png_image_write_to_file(&image, "odd.png", 0, rgb.data(), 0, nullptr));
    // The same buffer serves, as ten rows need only the first part of it. This picture holds the
    // odd pixel too, yet the error is about the size, so the size is checked first.
    image.height = 10;
    ASSERT_TRUE(png_image_write_to_file(&image, "small.png", 0, rgb.data(), 0, nullptr));
    std::string error;
    EXPECT_FALSE(testsupport::readPagePng("odd.png", &error));
    EXPECT_EQ(error, "odd.png: pixel (0, 0) has #010000, not an EGA colour");
    EXPECT_FALSE(testsupport::readPagePng("small.png", &error));
    EXPECT_EQ(error, "small.png: not 640 x 350 but 640 x 10");
}

// --- the lullaway-replay program ---------------------------------------------------------------

TEST(ReplayProgram, WrongArgumentsGiveOneLineAndWhereToLookWithStatusTwo) {
    ScopedWorkDir dir;
    // No argument and two arguments, on either side of the single script name that the program
    // takes.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
        const testsupport::HarnessRun run = testsupport::runHarness(args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(run.err.starts_with("lullaway-replay: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'lullaway-replay --help' for more information.\n")) << run.err;
        // The checks of beginning and end would allow more lines in between; two line feeds mean
        // one line for the reason and one for the hint.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const testsupport::HarnessRun missing = testsupport::runHarness({"missing.script"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.err.find("cannot read missing.script"), std::string::npos) << missing.err;
}

TEST(ReplayProgram, AMalformedScriptIsRejectedBeforeAnythingRuns) {
    ScopedWorkDir dir;
    // The fault is on the last line, after a shot. The whole script is parsed before the game
    // starts, so early.png must not appear.
    const testsupport::HarnessRun run = testsupport::runHarnessScript("shot early.png\nwait 10\nkey nope\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "replay.script:3: unknown key name \"nope\"\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists("early.png"));
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));
}

TEST(ReplayProgram, RunsTheGameAndWritesItsPictures) {
    ScopedWorkDir dir;
    const testsupport::HarnessRun run = testsupport::runHarnessScript("wait 200\nshot start.png\nwait 10\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::string error;
    EXPECT_TRUE(testsupport::readPagePng("start.png", &error)) << error;

    // The directory gone does not exist, so the picture cannot be written, and the program passes
    // on the replay's status 2 and its message.
    const testsupport::HarnessRun failed = testsupport::runHarnessScript("wait 200\nshot gone/start.png\n");
    EXPECT_EQ(failed.exitStatus, 2);
    EXPECT_NE(failed.err.find("cannot write gone/start.png"), std::string::npos) << failed.err;
}

}  // namespace
