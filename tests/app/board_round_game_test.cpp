// A round for the board with the whole game: the scripted player wins a level, lets the next
// run out of time and gives a name; the round stops as the title screen is to be drawn again,
// and its recording replays in the harness to the same game, the same name and score file.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "platform/headless/replay.h"
#include "platform/script/board_round.h"
#include "scripted_player.h"
#include "support/test_support.h"

namespace {

TEST(BoardRound, AWholeGameRoundReplaysToTheSameGameAndScoreFile) {
    testsupport::ScopedWorkDir dir;
    const std::string table = "\"a\",5,\"b\",4,\"c\",3,\"d\",2,\"e\",1,\"f\",1,\"g\",1,\"h\",1,\"i\",1,\"j\",-1\r\n";
    testsupport::writeFile("lullaway.scr", table);
    const platform::script::Script script = platform::script::parseScript("clock 12:00:00.00\nwait 1800000\n");
    platform::headless::ReplayResult live;
    game::gameState = {};
    gametest::ScriptedPlayer player(script, live, 1, "Ann");
    const platform::script::RoundResult round =
        platform::script::playRound(player, {script.startOfDay, "1.0", table, false}, app::runLullaway);

    ASSERT_TRUE(round.finishedGame()) << live.events;
    EXPECT_EQ(round.how, platform::GameEnd::TimeOut);
    EXPECT_FALSE(round.programStatus);
    EXPECT_TRUE(round.gameLine.starts_with("game " + round.score + " 2 timeout")) << round.gameLine;
    EXPECT_EQ(round.name, "Ann");
    const std::string scoresAfter = testsupport::readFile("lullaway.scr");
    EXPECT_NE(scoresAfter.find("\"Ann\""), std::string::npos) << scoresAfter;

    testsupport::writeFile("lullaway.scr", table);  // the recording carries its own table anyway
    const platform::headless::ReplayResult replayed = platform::headless::replay(round.recording, app::runLullaway);
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.error;
    EXPECT_EQ(replayed.events, live.events);
    EXPECT_EQ(replayed.scoreFile, scoresAfter);
    EXPECT_FALSE(replayed.programStatus);  // stopped where the round stopped, not ended
}

}  // namespace
