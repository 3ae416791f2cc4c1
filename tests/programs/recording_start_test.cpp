// What happens before a recorded session: the recording's file is made and the score file it
// starts from is read for it to carry. The --record option is in command_line_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/recording_start.h"
#include "support/test_support.h"

namespace {

using testsupport::ScopedWorkDir;

TEST(RecordingStart, ReadsTheStartingScoreFileForTheRecordingToCarry) {
    ScopedWorkDir dir;
    constexpr char bytes[] = "\"Ann\",12,\"\",0\r\nwhatever follows\x1a\x00\xff";
    const std::string scores(bytes, sizeof bytes - 1);
    testsupport::writeFile("lullaway.scr", scores);
    testsupport::writeFile("game.rec", "an older recording");
    programs::RecordingStart start = programs::prepareRecording("game.rec");
    EXPECT_EQ(start.error, "");
    EXPECT_EQ(start.scoreFile, scores);  // byte for byte
    EXPECT_FALSE(start.unreadable);
    EXPECT_EQ(testsupport::readFile("game.rec"), "");
    EXPECT_EQ(testsupport::readFile("lullaway.scr"), scores);
    EXPECT_FALSE(std::filesystem::exists("game.rec.scr"));  // the recording carries it: no copy beside

    std::filesystem::remove("lullaway.scr");
    start = programs::prepareRecording("game.rec");
    EXPECT_EQ(start.error, "");
    EXPECT_EQ(start.scoreFile, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));
}

TEST(RecordingStart, WhatCannotBeWrittenIsRefusedAndAnUnreadableScoreFileOnlyWarned) {
    ScopedWorkDir dir;
    EXPECT_EQ(programs::prepareRecording("no/such/game.rec").error,
              "cannot record to no/such/game.rec: No such file or directory");

    // A score file that cannot be read is not carried; the session may still be recorded.
    std::filesystem::create_directory("lullaway.scr");
    ::testing::internal::CaptureStderr();
    const programs::RecordingStart start = programs::prepareRecording("game.rec");
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(start.error, "");
    EXPECT_TRUE(start.unreadable);
    EXPECT_NE(warning.find("lullaway: cannot read lullaway.scr"), std::string::npos) << warning;
}

TEST(RecordingStart, TheRecordingMayNotBeTheScoreFileItself) {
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
            EXPECT_EQ(programs::prepareRecording(c.recording).error, std::string("cannot record to ") + c.recording + ": " + c.why);
            EXPECT_EQ(std::filesystem::exists("lullaway.scr"), exists);
            if (exists) {
                EXPECT_EQ(testsupport::readFile("lullaway.scr"), scores);
            }
        }
    }
}

}  // namespace
