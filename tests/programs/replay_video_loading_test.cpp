// lullaway-replay loads its video export only for --video, and only from its one place beside
// the program (lib/games/lullaway/lullaway-video.so, a folder up from the program's own): a copy of
// the program without it replays all the same, and --video then says why there is no video.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayProgram, LoadsTheVideoExportOnlyForAVideoAndOnlyFromBesideItself) {
    testsupport::ScopedWorkDir dir;
    const fs::path here = fs::canonical(dir.path());
    fs::create_directory("games");
    fs::copy_file(fs::canonical(LULLAWAY_REPLAY), "games/lullaway-replay");
    const std::string program = (here / "games/lullaway-replay").string();
    testsupport::writeFile("replay.script", "wait 100\nshot title.png\n");

    const testsupport::HarnessRun plain = testsupport::runProgram(program, {"replay.script"});
    EXPECT_EQ(plain.exitStatus, 0) << plain.err;
    EXPECT_TRUE(fs::exists("title.png"));

    fs::remove("title.png");
    const testsupport::HarnessRun video = testsupport::runProgram(program, {"replay.script", "--video", "run.mp4"});
    EXPECT_EQ(video.exitStatus, 2);
#if LULLAWAY_VIDEO_BUILT
    const std::string module = (here / "lib/games/lullaway/lullaway-video.so").string();
    EXPECT_TRUE(video.err.starts_with("lullaway-replay: cannot load the video export: " + module + ": ")) << video.err;
#else
    EXPECT_EQ(video.err, "lullaway-replay: this build has no video export: it was made without FFmpeg and giflib\n");
#endif
    EXPECT_EQ(video.out, "");  // nothing ran
    EXPECT_FALSE(fs::exists("title.png"));
    EXPECT_FALSE(fs::exists("run.mp4"));
}

}  // namespace
