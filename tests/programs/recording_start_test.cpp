// What happens before a recorded session: the recording's file is made and the score file it
// starts from is saved beside it. The --record option is in command_line_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/recording_start.h"
#include "support/test_support.h"

namespace {

using testsupport::ScopedWorkDir;

TEST(RecordingStart, SavesTheStartingScoreFileBesideTheRecording) {
    ScopedWorkDir dir;
    constexpr char bytes[] = "\"Ann\",12,\"\",0\r\nwhatever follows\x1a\x00\xff";
    const std::string scores(bytes, sizeof bytes - 1);
    testsupport::writeFile("lullaway.scr", scores);
    testsupport::writeFile("game.rec", "an older recording");
    EXPECT_EQ(programs::prepareRecording("game.rec"), "");
    EXPECT_EQ(testsupport::readFile("game.rec"), "");
    EXPECT_EQ(testsupport::readFile("game.rec.scr"), scores);  // byte for byte
    EXPECT_EQ(testsupport::readFile("lullaway.scr"), scores);

    // With no score file, an older saved one goes: the replay must start from no file too.
    std::filesystem::remove("lullaway.scr");
    EXPECT_EQ(programs::prepareRecording("game.rec"), "");
    EXPECT_FALSE(std::filesystem::exists("game.rec.scr"));
    EXPECT_TRUE(std::filesystem::exists("game.rec"));
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));
}

TEST(RecordingStart, WhatCannotBeWrittenIsRefusedAndAnUnreadableScoreFileOnlyWarned) {
    ScopedWorkDir dir;
    EXPECT_EQ(programs::prepareRecording("no/such/game.rec"), "cannot record to no/such/game.rec: No such file or directory");

    // A folder in the saved file's place cannot be replaced by it.
    testsupport::writeFile("lullaway.scr", "\"a\",1\r\n");
    std::filesystem::create_directory("game.rec.scr");
    EXPECT_EQ(programs::prepareRecording("game.rec"), "cannot save the score file as game.rec.scr: Is a directory");
    std::filesystem::remove("game.rec.scr");

    // A score file that cannot be read is not saved; the session may still be recorded.
    std::filesystem::remove("lullaway.scr");
    std::filesystem::create_directory("lullaway.scr");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(programs::prepareRecording("game.rec"), "");
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("lullaway: cannot read lullaway.scr"), std::string::npos) << warning;
    EXPECT_FALSE(std::filesystem::exists("game.rec.scr"));
}

TEST(RecordingStart, NeitherFileMayBeTheScoreFileItself) {
    ScopedWorkDir dir;
    const std::string scores = "\"Ann\",12\r\n";
    std::filesystem::create_directory("sub");
    struct Case {
        const char* recording;
        const char* why;
    };
    const Case cases[] = {
        {"lullaway.scr", "lullaway.scr is the score file"},
        {"./sub/../lullaway.scr", "./sub/../lullaway.scr is the score file"},
        {"lullaway", "lullaway.scr is the score file"},  // its saved copy would be it
        {"link", "link is the score file"},              // another name for the same file
    };
    for (const bool exists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.recording) + (exists ? ", file there" : ", no file yet"));
            std::filesystem::remove("lullaway.scr");
            std::filesystem::remove("link");
            if (exists) testsupport::writeFile("lullaway.scr", scores);
            std::filesystem::create_symlink("lullaway.scr", "link");
            if (!exists && std::string(c.recording) == "link") continue;  // a dangling link is no file
            EXPECT_EQ(programs::prepareRecording(c.recording), std::string("cannot record to ") + c.recording + ": " + c.why);
            EXPECT_EQ(std::filesystem::exists("lullaway.scr"), exists);
            if (exists) {
                EXPECT_EQ(testsupport::readFile("lullaway.scr"), scores);
            }
        }
    }
}

}  // namespace
