// The harness's --video OUT and --height N on its command line: what each line asks for and
// what a wrong one says. The video itself is tested in tests/video/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/replay_options.h"

namespace {

using Ask = programs::CommandLine::Ask;

// Each row is one command line, parsed by readReplayCommand alone, so no script or video file has
// to exist.
TEST(ReplayVideoOption, NamesTheVideoAndItsHeight) {
    struct Case {
        std::vector<std::string> args;
        Ask ask;
        std::string video;
        // 0 means no --height was given; it can't be confused with a request, since the row with
        // "--height 0" expects an error.
        int height;
        std::string error;
    };
    // Options may stand before or after the script, with the value joined by "=" or as the next
    // argument. In the fourth row --height=720 is followed by --height 1080, and the later value,
    // 1080, is expected.
    const Case cases[] = {
        {{"s.script"}, Ask::Run, "", 0, ""},
        {{"s.script", "--video", "run.mp4"}, Ask::Run, "run.mp4", 0, ""},
        {{"--video=run.gif", "--height", "480", "s.script"}, Ask::Run, "run.gif", 480, ""},
        {{"s.script", "--height=720", "--video", "a.webm", "--height", "1080"}, Ask::Run, "a.webm", 1080, ""},
        {{"s.script", "--video", "--odd.mp4"}, Ask::Run, "--odd.mp4", 0, ""},  // a value may look like an option
        {{"s.script", "--video"}, Ask::Wrong, "", 0, "--video needs a value OUT"},
        {{"s.script", "--video="}, Ask::Wrong, "", 0, "--video: OUT must not be empty"},
        {{"s.script", "--height", "480"}, Ask::Wrong, "", 0, "--height goes with --video"},
        {{"s.script", "--video", "a.mp4", "--height", "0"}, Ask::Wrong, "", 0, "--height: N must be a whole number of lines, not \"0\""},
        {{"s.script", "--video", "a.mp4", "--height", "4x3"}, Ask::Wrong, "", 0, "--height: N must be a whole number of lines, not \"4x3\""},
        {{"s.script", "--video", "a.mp4", "--height", "-6"}, Ask::Wrong, "", 0, "--height: N must be a whole number of lines, not \"-6\""},
        {{"--video", "a.mp4"}, Ask::Wrong, "", 0, "no SCRIPT given"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Brackets keep argument boundaries visible in a failure: [--video=] is one argument,
        // [--video] [run.mp4] two.
        for (const std::string& arg : c.args) line += "[" + arg + "] ";
        SCOPED_TRACE(line);
        const programs::ReplayCommand command = programs::readReplayCommand(c.args);
        EXPECT_EQ(command.ask, c.ask);
        // Checked for good lines too, where the error must be empty.
        EXPECT_EQ(command.error, c.error);
        // A refused line is judged by its message only; the video and height in its row are
        // fillers that are never compared.
        if (c.ask != Ask::Run) continue;
        EXPECT_EQ(command.video, c.video);
        EXPECT_EQ(command.height, c.height);
    }
    const std::string usage = programs::replayUsage();
    // The leading newline and two spaces match only an entry that starts its own line, not a
    // mention of the option within other text.
    EXPECT_NE(usage.find("\n  --video OUT "), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  --height N "), std::string::npos) << usage;
}

}  // namespace
