// What a shared recording may make lullaway-replay do with files: its pictures go only to plain
// relative paths below the folder the replay runs in, never through a link nor over anything but
// a regular file, and a refused path stops the replay before anything runs, with the script's
// line; --video OUT, typed by the user, takes any path. A script that is no regular file, or is
// larger than 64 MiB, is refused with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

TEST(ReplayPictures, PathsStayBelowTheReplaysFolderAndReplaceOnlyRegularFiles) {
    struct Case {
        const char* what;
        const char* command;      // the script's second line, after "wait 100"
        const char* error;        // standard error, or "" when the picture is written
    };
    const Case cases[] = {
        {"an absolute path", "shot /tmp/lullaway-shot.png",
         "replay.script:2: a picture's path is relative to the folder the replay runs in\n"},
        {"a way out", "page 1 ../victim.png",
         "replay.script:2: a picture's path may not leave the folder the replay runs in (\"..\")\n"},
        {"a way out from below", "view sub/../../victim.png",
         "replay.script:2: a picture's path may not leave the folder the replay runs in (\"..\")\n"},
        {"a link to another file", "shot link.png", "replay.script:2: cannot write link.png: link.png is a symbolic link\n"},
        {"a dangling link", "shot dangling.png",
         "replay.script:2: cannot write dangling.png: dangling.png is a symbolic link\n"},
        {"a folder that is a link", "shot linked/x.png",
         "replay.script:2: cannot write linked/x.png: linked is a symbolic link\n"},
        {"a pipe of that name", "shot pipe.png",
         "replay.script:2: cannot write pipe.png: pipe.png is there and not a regular file\n"},
        {"a folder of that name", "view folder.png",
         "replay.script:2: cannot write folder.png: folder.png is there and not a regular file\n"},
        {"no such folder", "shot gone/x.png", "replay.script:2: cannot write gone/x.png: no folder gone\n"},
        {"a new file in a folder below", "shot sub/new.png", ""},
        {"a regular file replaced", "shot old.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedWorkDir outside;
        writeFile("victim.png", "another file");
        fs::create_directory("replay");
        fs::current_path("replay");
        fs::create_directory("sub");
        fs::create_directory("folder.png");
        writeFile("old.png", "an old picture");
        fs::create_symlink("../victim.png", "link.png");
        fs::create_symlink("../nowhere.png", "dangling.png");
        fs::create_symlink("..", "linked");
        ASSERT_EQ(::mkfifo("pipe.png", 0644), 0);

        const testsupport::HarnessRun run = testsupport::runHarnessScript(std::string("wait 100\n") + c.command + "\n");
        EXPECT_EQ(run.err, c.error);
        if (*c.error != '\0') {
            EXPECT_EQ(run.exitStatus, 2);
            EXPECT_EQ(run.out, "");                      // nothing ran
            EXPECT_FALSE(fs::exists("lullaway.scr"));
        } else {
            EXPECT_EQ(run.exitStatus, 0);
        }
        EXPECT_EQ(readFile("../victim.png"), "another file");
        EXPECT_FALSE(fs::exists("../nowhere.png"));
        EXPECT_FALSE(fs::exists("../x.png"));
        EXPECT_TRUE(fs::is_symlink("link.png"));
        if (std::string(c.what) == "a regular file replaced") {
            EXPECT_NE(readFile("old.png"), "an old picture");
        }
        if (std::string(c.what) == "a new file in a folder below") {
            EXPECT_TRUE(fs::is_regular_file("sub/new.png"));
        }
    }
}

TEST(ReplayPictures, TheVideoTakesAnyPathTheUserTypes) {
    testsupport::ScopedWorkDir outside;
    fs::create_directory("replay");
    fs::current_path("replay");
    writeFile("replay.script", "wait 100\n");
    const std::string out = fs::absolute("../film.gif").string();
    const testsupport::HarnessRun run = testsupport::runHarness({"replay.script", "--video", out});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file("../film.gif"));
}

TEST(ReplayScriptFile, NoRegularFileAndOneOver64MiBAreRefused) {
    testsupport::ScopedWorkDir dir;
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    writeFile("huge", "wait 10\n");
    fs::resize_file("huge", (std::uintmax_t{64} << 20) + 1);  // sparse: nothing is really written
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "lullaway-replay: cannot read folder: not a regular file\n"},
        {"pipe", "lullaway-replay: cannot read pipe: not a regular file\n"},
        {"/dev/zero", "lullaway-replay: cannot read /dev/zero: not a regular file\n"},
        {"huge", "lullaway-replay: cannot read huge: larger than 64 MiB\n"},
    };
    for (const auto& [script, error] : cases) {
        SCOPED_TRACE(script);
        const testsupport::HarnessRun run = testsupport::runHarness({script});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, error);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
