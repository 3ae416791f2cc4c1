// The score board and the erase dialog on the headless machine: what the board shows and in which
// colours, which keys end it, and what the erase question writes for each answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "scores/erase_high_scores.h"
#include "scores/score_board.h"
#include "scores/score_file.h"
#include "support/test_support.h"
#include "support/text_cells.h"

namespace scores {
namespace {

using testsupport::readFile;
using testsupport::writeFile;
using testsupport::textAt;

platform::headless::ReplayResult board(const std::string& script) {
    return platform::headless::replay(script, [] {
        platform::setScreenPages(0, 0);
        showScoreBoard();
    });
}

TEST(ScoreBoard, TheResetTableInItsFrame) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(resetTable()));
    const auto run = board("wait 3000\n");
    EXPECT_FALSE(run.programStatus);  // still waiting for Esc
    const auto& page = run.pages[0];
    EXPECT_TRUE(testsupport::pageMatchesFixture(page, "scores/board_reset.png"));

    EXPECT_EQ(textAt(page, 4, 34, 11), "High Scores");
    for (int row = 6; row <= 15; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(textAt(page, row, 19, 21), " ................... ");
        EXPECT_EQ(textAt(page, row, 50, 3), " 0 ");  // printNumber's blank before the digit
        const int colour = row == 6 ? 14 : 15;
        EXPECT_TRUE(testsupport::inkedIn(page, row, 18, 39, colour));
    }
    EXPECT_EQ(textAt(page, 20, 14, 48), "Press Esc to return to the Lullaway main menu...");
    EXPECT_TRUE(testsupport::inkedIn(page, 20, 14, 27, 15));
    EXPECT_TRUE(testsupport::inkedIn(page, 20, 41, 8, 10));
    EXPECT_TRUE(testsupport::inkedIn(page, 20, 49, 13, 15));

    // The ridge of the frame from the inside out, and the separator winning where it crosses it.
    using testsupport::pixelOf;
    const int frame[][3] = {{130, 100, 8}, {129, 100, 7}, {128, 100, 15}, {127, 100, 7}, {126, 100, 8},
                            {450, 100, 8}, {454, 100, 8}, {300, 34, 8},   {300, 30, 8},  {300, 32, 15}};
    for (const auto& [x, y, c] : frame) EXPECT_EQ(pixelOf(page, x, y), c) << x << "," << y;
    const int separator[][3] = {{300, 60, 8}, {300, 61, 7}, {300, 62, 15}, {300, 63, 7}, {300, 64, 8},
                                {130, 62, 15}, {129, 62, 15}, {130, 61, 7}, {450, 63, 7}, {451, 63, 7}};
    for (const auto& [x, y, c] : separator) EXPECT_EQ(pixelOf(page, x, y), c) << x << "," << y;
}

TEST(ScoreBoard, ALongNameIsCoveredByItsScoreFromColumn50) {
    testsupport::ScopedWorkDir dir;
    HighScoreTable t = resetTable();
    t.entries[2] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 715};
    writeFile("lullaway.scr", scoreFileBytes(t));
    const auto run = board("wait 3000\n");
    EXPECT_EQ(textAt(run.pages[0], 8, 20, 36), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 715 9");
}

TEST(ScoreBoard, OnlyEscEndsItAndAnEscTypedEarlyCounts) {
    testsupport::ScopedWorkDir dir;
    // Typed at once, before the board is drawn: every key but Esc is read and ignored.
    auto run = board("key up\nkey f1\nkey a\nkey enter\nkey space\nkey esc\nwait 5000\n");
    EXPECT_EQ(run.programStatus, 0);
    EXPECT_LT(run.endedAt, 2'000'000'000);
    run = board("key up\nkey f10\nkey y\nkey enter\nwait 5000\n");
    EXPECT_FALSE(run.programStatus);
    EXPECT_EQ(textAt(run.pages[0], 4, 34, 11), "High Scores");
}

TEST(ScoreBoard, WithoutAScoreFileShowsTheResetTable) {
    testsupport::ScopedWorkDir dir;
    const auto run = board("wait 3000\n");
    EXPECT_EQ(textAt(run.pages[0], 15, 20, 19), "...................");
    EXPECT_FALSE(std::filesystem::exists("lullaway.scr"));
}

TEST(ScoreBoard, ADamagedFileStopsTheProgramBeforeTheBoardIsDrawn) {
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", "\"only\",1,\"two\"\r\n");
    const auto run = board("wait 3000\nkey space\nwait 500\n");
    EXPECT_NE(run.events.find(" Input past end of file\n"), std::string::npos);
    EXPECT_EQ(run.programStatus, 1);
    EXPECT_EQ(testsupport::pixelOf(run.pages[0], 126, 30), 0);  // no frame
    EXPECT_NE(textAt(run.pages[0], 4, 34, 11), "High Scores");
}

// The erase dialog as the main menu opens it; it returns once answered, and the run then ends.
platform::headless::ReplayResult erase(const std::string& script) {
    return platform::headless::replay(script, [] {
        platform::setScreenPages(0, 0);
        platform::setTextColor(15);  // as the main menu leaves it
        eraseHighScores();
    });
}

TEST(EraseHighScores, AsksOnAClearedPage) {
    testsupport::ScopedWorkDir dir;
    const auto run = erase("wait 3000\n");
    const auto& page = run.pages[0];
    EXPECT_EQ(textAt(page, 10, 21, 38), "Do you want to erase the high scores ?");
    EXPECT_TRUE(testsupport::inkedIn(page, 10, 21, 38, 15));
    int lit = 0;
    for (std::uint8_t pixel : page) lit += pixel != 0;
    int inText = 0;
    for (int column = 21; column < 59; ++column)
        for (int y = 126; y < 140; ++y)
            for (int x = 0; x < 8; ++x) inText += testsupport::pixelOf(page, 8 * (column - 1) + x, y) != 0;
    EXPECT_EQ(lit, inText);  // nothing else on the page
}

TEST(EraseHighScores, YOrLowerCaseYWritesTheResetTableAnythingElseKeepsTheFile) {
    const std::pair<const char*, bool> answers[] = {
        {"key y", true}, {"key Y", true}, {"key n", false}, {"key esc", false},
        {"key enter", false}, {"key down", false}, {"key f10", false},
    };
    for (const auto& [answer, erases] : answers) {
        SCOPED_TRACE(answer);
        testsupport::ScopedWorkDir dir;
        HighScoreTable kept = resetTable();
        kept.entries[0] = {"Ann", 715};
        writeFile("lullaway.scr", scoreFileBytes(kept));
        const ino_t before = testsupport::inodeOf("lullaway.scr");
        // The key is typed while the question is drawn; the dialog returns either way.
        const auto run = erase("wait 100\n" + std::string(answer) + "\nwait 8000\n");
        EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(erases ? resetTable() : kept));
        if (!erases) {
            EXPECT_EQ(testsupport::inodeOf("lullaway.scr"), before);
        }
        EXPECT_EQ(run.programStatus, 0);  // returned to the menu that opened it
        EXPECT_EQ(run.events.find("fatal"), std::string::npos);
    }
}

TEST(EraseHighScores, YMakesTheFileWhenThereIsNone) {
    testsupport::ScopedWorkDir dir;
    erase("wait 100\nkey y\nwait 2000\n");
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(resetTable()));
}

}  // namespace
}  // namespace scores
