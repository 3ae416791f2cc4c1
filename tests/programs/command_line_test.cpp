// Both programs' command lines, one table of argument lists each: what each asks for, the
// settings it leaves (the window's --record FILE, the harness's --video OUT and --height N), and
// what a wrong one says. Nothing here opens a window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "programs/command_line.h"
#include "programs/window_options.h"
#include "programs/replay_options.h"
#include "support/test_support.h"

namespace {

using Ask = programs::CommandLine::Ask;

// One line of arguments and what readWindowCommand must make of it. The members after ask are
// filled by position and default to what an option left out gives, so a row stops at the last one
// it changes. A new member belongs at the end, or the values in existing rows shift to the wrong
// setting.
struct WindowCase {
    std::vector<std::string> args;
    Ask ask;
    bool fullScreen = false;
    int scale = 0;
    bool mute = false;
    bool desktop = false;
    std::string error = "";  // Wrong: the error it gives
    std::string recordTo = "";
    std::string board = "";
};

TEST(WindowCommandLine, EachLineAsksForWhatItSays) {
    // The rows fix an order of strength: a wrong argument beats --help, --help beats --version,
    // and either beats running, wherever they stand. Settings read along the way are still kept,
    // so --mute --version asks for the version with mute set. The clash of --record and --board is
    // an error for a run, but gives way to --help.
    const WindowCase cases[] = {
        {{}, Ask::Run},
        {{"--fullscreen"}, Ask::Run, true},
        {{"--scale", "1"}, Ask::Run, false, 1},
        {{"--scale=3"}, Ask::Run, false, 3},
        {{"--scale", "16"}, Ask::Run, false, 16},
        {{"--scale", "2", "--scale", "1"}, Ask::Run, false, 1},  // the last one counts
        {{"--mute"}, Ask::Run, false, 0, true},
        {{"--mute", "--mute"}, Ask::Run, false, 0, true},
        {{"--desktop"}, Ask::Run, false, 0, false, true},
        {{"--desktop", "--fullscreen", "--mute", "--scale", "2"}, Ask::Run, true, 2, true, true},
        {{"--"}, Ask::Run},
        {{"--help"}, Ask::Help},
        {{"--version"}, Ask::Version},
        {{"--version", "--help"}, Ask::Help},
        {{"--mute", "--version"}, Ask::Version, false, 0, true},
        // Wrong lines: nothing runs, whatever else they hold.
        {{"--bogus"}, Ask::Wrong, false, 0, false, false, "unknown option --bogus"},
        {{"--help", "--bogus"}, Ask::Wrong, false, 0, false, false, "unknown option --bogus"},
        {{"--full"}, Ask::Wrong, false, 0, false, false, "unknown option --full"},  // no abbreviations
        {{"--FULLSCREEN"}, Ask::Wrong, false, 0, false, false, "unknown option --FULLSCREEN"},
        {{"-h"}, Ask::Wrong, false, 0, false, false, "unknown option -h"},
        {{"-"}, Ask::Wrong, false, 0, false, false, "unexpected argument \"-\""},
        {{"fullscreen"}, Ask::Wrong, false, 0, false, false, "unexpected argument \"fullscreen\""},
        {{"--", "--mute"}, Ask::Wrong, false, 0, false, false, "unexpected argument \"--mute\""},
        {{""}, Ask::Wrong, false, 0, false, false, "unexpected argument \"\""},
        {{"--scale"}, Ask::Wrong, false, 0, false, false, "--scale needs a value N"},
        {{"--mute", "--scale"}, Ask::Wrong, false, 0, false, false, "--scale needs a value N"},
        {{"--fullscreen=yes"}, Ask::Wrong, false, 0, false, false, "--fullscreen takes no value"},
        {{"--help=all"}, Ask::Wrong, false, 0, false, false, "--help takes no value"},
        {{"--version="}, Ask::Wrong, false, 0, false, false, "--version takes no value"},
        // --record FILE; its value may look like an option.
        {{"--record", "game.rec"}, Ask::Run, false, 0, false, false, "", "game.rec"},
        {{"--record=dir/my game.rec"}, Ask::Run, false, 0, false, false, "", "dir/my game.rec"},
        {{"--mute", "--record", "a", "--record", "b"}, Ask::Run, false, 0, true, false, "", "b"},
        {{"--record", "--mute"}, Ask::Run, false, 0, false, false, "", "--mute"},
        {{"--record"}, Ask::Wrong, false, 0, false, false, "--record needs a value FILE"},
        {{"--record="}, Ask::Wrong, false, 0, false, false, "--record: FILE must not be empty"},
        {{"--record", "a", "b"}, Ask::Wrong, false, 0, false, false, "unexpected argument \"b\""},
        // --board URL: the address is checked (board_address_test.cpp), and no recording goes with it.
        {{"--board", "http://127.0.0.1:8080/"}, Ask::Run, false, 0, false, false, "", "", "http://127.0.0.1:8080/"},
        {{"--board=https://board.example/x", "--mute"}, Ask::Run, false, 0, true, false, "", "", "https://board.example/x"},
        {{"--board", "ftp://board"}, Ask::Wrong, false, 0, false, false,
         "--board: the board's address must start with http:// or https://, not \"ftp://board\""},
        {{"--board", "http://b", "--record", "g.rec"}, Ask::Wrong, false, 0, false, false,
         "--record and --board do not go together: each game for the board is recorded for the board"},
        {{"--record", "g.rec", "--board", "http://b", "--help"}, Ask::Help, false, 0, false, false, "", "g.rec", "http://b"},
        // "--scale --mute" gives --scale the value "--mute": refused as a number, not read as --mute.
        {{"--scale", "--mute"}, Ask::Wrong, false, 0, false, false, "--scale: N must be a whole number from 1 to 16, not \"--mute\""},
    };
    for (const WindowCase& c : cases) {
        std::string line;
        // Brackets keep an empty argument and blanks visible in a failure message: the list
        // holding one empty string shows as [].
        for (const std::string& arg : c.args) line += "[" + arg + "] ";
        SCOPED_TRACE(line);
        const programs::WindowCommand command = programs::readWindowCommand(c.args);
        EXPECT_EQ(command.ask, c.ask);
        // Compared for accepted lines too, whose error must be empty.
        EXPECT_EQ(command.error, c.error);
        // After an error the settings may hold whatever was read before it, so they are left
        // unchecked.
        if (c.ask == Ask::Wrong) continue;
        EXPECT_EQ(command.window.fullScreen, c.fullScreen);
        EXPECT_EQ(command.window.scale, c.scale);
        EXPECT_EQ(command.window.mute, c.mute);
        EXPECT_EQ(command.desktop, c.desktop);
        // Stays empty even with --desktop: reading the line notes the wish, and the folder is not
        // settled here.
        EXPECT_EQ(command.window.screenshotDir, "");
        EXPECT_EQ(command.window.recordTo, c.recordTo);
        EXPECT_EQ(command.board, c.board);
    }
}

// The bounds themselves, 1 and 16, are accepted in the table above; here come the values just
// outside them and texts that a lenient number parser would let through.
TEST(WindowCommandLine, ScaleTakesWholeNumbersFromOneToSixteenOnly) {
    // A sign, a blank, a fraction or a trailing letter spoils the number even when it begins well,
    // as in 2x. The twenty nines do not fit in 64 bits, so an overflow must end as a refusal and
    // not wrap round into the range.
    for (const char* value : {"0", "17", "-1", "+2", "2.5", "2x", " 2", "2 ", "", "x", "0x2", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        // Both spellings must give the same answer. With the separate one, -1 is taken as the
        // value of --scale and not as an unknown option; with the joined one, nothing after the
        // equals sign is an empty value, refused as a number.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--scale", value},
                                                     std::vector<std::string>{std::string("--scale=") + value}}) {
            const programs::WindowCommand command = programs::readWindowCommand(args);
            EXPECT_EQ(command.ask, Ask::Wrong);
            // The message quotes the value untouched, so stray blanks can be seen in it.
            EXPECT_EQ(command.error, "--scale: N must be a whole number from 1 to 16, not \"" + std::string(value) + "\"");
        }
    }
}

// The usage text is checked by its shape, so help wording may change freely, apart from the
// phrases searched for below.
TEST(WindowCommandLine, UsageNamesEveryOptionOnceWithItsValue) {
    const std::string usage = programs::windowUsage();
    EXPECT_TRUE(usage.starts_with("Usage: lullaway [OPTION]...\n")) << usage;
    // The line break and two blanks tie each name to the start of an option's line, so a mention
    // inside another option's help does not count. The blank at the end stops a longer name from
    // matching.
    for (const char* option : {"\n  --fullscreen ", "\n  --scale N ", "\n  --mute ", "\n  --desktop ", "\n  --record FILE ",
                               "\n  --board URL ", "\n  --help ", "\n  --version "}) {
        const std::size_t at = usage.find(option);
        EXPECT_NE(at, std::string::npos) << option;
        // Searching again from one past the first hit finds a second listing. If the first search
        // failed, npos + 1 wraps to 0 and this one simply finds nothing again.
        EXPECT_EQ(usage.find(option, at + 1), std::string::npos) << option;
    }
    // A help text of two lines goes on in the help column, wherever the longest option puts it.
    const std::size_t line = usage.find("\n  --fullscreen ");
    // The column is measured, not fixed. line is the index of the line break, so the option's line
    // begins at line + 1: with the break at 100 and the help at 120, the column is 19.
    const std::size_t column = usage.find("start in full screen", line) - line - 1;
    // The second line of the --desktop help must be indented by exactly that many blanks, or the
    // two halves would not stand under each other.
    EXPECT_NE(usage.find("$XDG_DATA_HOME/lullaway/\n" + std::string(column, ' ') + "(~/.local/share/lullaway/)"),
              std::string::npos)
        << usage;
    EXPECT_EQ(usage.back(), '\n');
}

// Unlike the window's program, this one needs exactly one plain argument. The options may stand
// before or after it, and the last --height wins, as 1080 does over 720.
TEST(ReplayCommandLine, TakesOneScriptAndNamesTheVideoAndItsHeight) {
    struct Case {
        std::vector<std::string> args;
        Ask ask;
        std::optional<std::string> script;  // nothing: not stated for this wrong line
        std::string error = "";
        std::string video = "";
        int height = 0;
    };
    // After -- a name may begin with dashes, and a lone dash is a script name here, where the
    // window's program refuses it. --height without --video is an error, since it would have
    // nothing to size.
    const Case cases[] = {
        {{"play.script"}, Ask::Run, "play.script"},
        {{"--", "--odd name"}, Ask::Run, "--odd name"},
        {{"-"}, Ask::Run, "-"},
        {{"--help"}, Ask::Help, ""},
        {{"--version"}, Ask::Version, ""},
        {{"--version", "play.script"}, Ask::Version, ""},
        {{}, Ask::Wrong, "", "no SCRIPT given"},
        {{"a", "b"}, Ask::Wrong, "", "one SCRIPT only"},
        {{"--fullscreen", "a"}, Ask::Wrong, "", "unknown option --fullscreen"},
        {{"-x"}, Ask::Wrong, "", "unknown option -x"},
        // --video OUT and --height N; a value may look like an option.
        {{"s.script", "--video", "run.mp4"}, Ask::Run, "s.script", "", "run.mp4"},
        {{"--video=run.gif", "--height", "480", "s.script"}, Ask::Run, "s.script", "", "run.gif", 480},
        {{"s.script", "--height=720", "--video", "a.webm", "--height", "1080"}, Ask::Run, "s.script", "", "a.webm", 1080},
        {{"s.script", "--video", "--odd.mp4"}, Ask::Run, "s.script", "", "--odd.mp4"},
        {{"s.script", "--video"}, Ask::Wrong, std::nullopt, "--video needs a value OUT"},
        {{"s.script", "--video="}, Ask::Wrong, std::nullopt, "--video: OUT must not be empty"},
        {{"s.script", "--height", "480"}, Ask::Wrong, std::nullopt, "--height goes with --video"},
        {{"s.script", "--video", "a.mp4", "--height", "0"}, Ask::Wrong, std::nullopt, "--height: N must be a whole number of lines, not \"0\""},
        {{"s.script", "--video", "a.mp4", "--height", "4x3"}, Ask::Wrong, std::nullopt, "--height: N must be a whole number of lines, not \"4x3\""},
        {{"s.script", "--video", "a.mp4", "--height", "-6"}, Ask::Wrong, std::nullopt, "--height: N must be a whole number of lines, not \"-6\""},
        {{"--video", "a.mp4"}, Ask::Wrong, std::nullopt, "no SCRIPT given"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += "[" + arg + "] ";
        SCOPED_TRACE(line);
        const programs::ReplayCommand command = programs::readReplayCommand(c.args);
        EXPECT_EQ(command.ask, c.ask);
        EXPECT_EQ(command.error, c.error);
        // Help and version leave the script empty even when one was given, so those rows state an
        // empty string rather than nothing.
        if (c.script) {
            EXPECT_EQ(command.script, *c.script);
        }
        // Narrower than the window's check: help and version lines are skipped as well, as their
        // rows say nothing about a video.
        if (c.ask != Ask::Run) continue;
        EXPECT_EQ(command.video, c.video);
        EXPECT_EQ(command.height, c.height);
    }
    const std::string usage = programs::replayUsage();
    EXPECT_TRUE(usage.starts_with("Usage: lullaway-replay [OPTION]... SCRIPT\n")) << usage;
    EXPECT_NE(usage.find("\n  --video OUT "), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  --height N "), std::string::npos) << usage;
}

// Tests the shared reader directly with a single made-up option, so that no rule of either program
// gets in the way.
TEST(CommandLine, AnOptionsValueMayLookLikeAnOption) {

    // Starts as a word no argument gives, so that an empty value passed on can be told from a
    // setter that was not called.
    std::string taken = "unset";
    // The option is named without its dashes. Its setter receives the value and returns an error
    // text, here an empty one, which accepts it. The view is copied into taken, so nothing depends
    // on how long the argument lives.
    const std::vector<programs::Option> options{{"record", "FILE", "", [&](std::string_view v) { taken = v; return std::string(); }}};
    const std::vector<std::string> args{"--record", "--x.mp4"};
    EXPECT_EQ(programs::readCommandLine(options, args).ask, Ask::Run);
    EXPECT_EQ(taken, "--x.mp4");
    const std::vector<std::string> empty{"--record="};
    // The reader passes an empty value on and leaves the judgement to the setter. An option that
    // needs some content, as --record does, has to refuse the empty value itself.
    EXPECT_EQ(programs::readCommandLine(options, empty).ask, Ask::Run);
    EXPECT_EQ(taken, "");
}

TEST(CommandLine, VersionIsTheProjectsThreeNumbersAndItsCopyright) {
    const std::string text = programs::versionText("lullaway");
    // These two checks stop the test on failure because the slicing below relies on them: the
    // prefix makes index 9 valid, and the final line break ensures that find succeeds.
    ASSERT_TRUE(text.starts_with("lullaway ")) << text;
    ASSERT_EQ(text.back(), '\n');
    const std::size_t firstEnd = text.find('\n');
    // The 9 skips "lullaway " with its blank; what is left of the first line is the bare number.
    const std::string version = text.substr(9, firstEnd - 9);
    int dots = 0;
    for (char c : version) {
        if (c == '.') ++dots;
        else EXPECT_TRUE(c >= '0' && c <= '9') << version;
    }
    // Two dots separate three numbers, as in 1.2.3; a suffix such as -dev would already have
    // failed in the loop.
    EXPECT_EQ(dots, 2) << version;
    // GNU's second line: the copyright, as LICENSE states it; then the licence's name.
    EXPECT_EQ(text.substr(firstEnd + 1, text.find('\n', firstEnd + 1) - firstEnd - 1),
              "Copyright (c) 2026 The Lullaway developers");
    EXPECT_NE(text.find("MIT licence"), std::string::npos) << text;
}

// Goes through the harness program itself, so exit status and the choice of output stream are
// tested along with the text.
TEST(ReplayProgram, AnswersHelpAndVersionAndRefusesAnUnknownOptionWithStatusTwo) {
    testsupport::ScopedWorkDir dir;
    const testsupport::HarnessRun help = testsupport::runHarness({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // Help that was asked for is a success and belongs on standard output, where it can be piped.
    EXPECT_EQ(help.out, programs::replayUsage());
    EXPECT_EQ(help.err, "");
    const testsupport::HarnessRun version = testsupport::runHarness({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, programs::versionText("lullaway-replay"));
    // The script name beside the bad option changes nothing: the line is refused as a whole, with
    // standard output left empty and the complaint and a hint on standard error.
    const testsupport::HarnessRun wrong = testsupport::runHarness({"--bogus", "x.script"});
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "lullaway-replay: unknown option --bogus\nTry 'lullaway-replay --help' for more information.\n");
}

}  // namespace
