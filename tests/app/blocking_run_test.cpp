// The whole program through every screen that waits for a key (title, score board, erase
// question, level announcement, pause, quit question, name entry with its blinking cursor) on
// the headless machine, once with its waits for keys blocking and once polling poll by poll:
// both runs give the same pictures, tones, score file and end at the same modeled time.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "game/game_state.h"
#include "platform/machine/costs.h"
#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/machine/machine.h"
#include "support/test_support.h"
#include "support/waiting_backend.h"

namespace {

using platform::Machine;
using platform::Nanos;
using platform::headless::ReplayResult;
using platform::script::Script;

struct WholeRun {
    ReplayResult result;
    std::string scoreFile;
    std::string boardPicture, entryPicture;
    int blocked = 0;
};

// Ten entries below any score, so that the time-out's score of 0 is asked for a name.
const std::string LowScores = [] {
    std::string line;
    for (int i = 0; i < 10; ++i) line += std::string(i ? "," : "") + "\"Low\",-5";
    return line + "\r\n";
}();

WholeRun runWhole(bool blocks) {
    testsupport::ScopedWorkDir dir;
    testsupport::writeFile("lullaway.scr", LowScores);
    const Script script = platform::script::parseScript(
        "clock 12:00:00.00\n"
        "wait 3000\nkey enter\nwait 1500\nshot board.png\nkey esc\n"  // the score board
        "wait 2500\nkey f10\nwait 800\nkey n\n"                       // the erase question, kept
        "wait 2500\nkey space\nwait 1500\nkey space\n"                // level 1 announced, started
        "wait 1000\nkey f1\nwait 2000\nkey x\n"                       // paused, then on
        "wait 500\nkey esc\nwait 1000\nkey n\n"                       // the quit question, declined
        "wait 21000\nshot entry.png\ntype Zed\nwait 700\nkey backspace\ntype d\nwait 1300\nkey enter\n"
        "wait 4000\nkey esc\nwait 10000\n");                         // the board again, the exit
    WholeRun run;
    game::gameState = {};
    testsupport::WaitingBackend backend(script, run.result, blocks);
    try {
        platform::runProgram(backend, script.startOfDay, app::runLullaway);
    } catch (const platform::headless::ScriptFinished&) {
        // the program should have ended by itself; the test sees it in the result
    }
    run.scoreFile = testsupport::readFile("lullaway.scr");
    run.boardPicture = testsupport::readFile("board.png");
    run.entryPicture = testsupport::readFile("entry.png");
    run.blocked = backend.blocked;
    return run;
}

TEST(BlockingRun, EveryWaitingScreenGivesThePollingRun) {
    const WholeRun polling = runWhole(false);
    const WholeRun blocking = runWhole(true);

    // The polling run went where the script meant it to go.
    ASSERT_EQ(polling.result.programStatus, 0) << polling.result.events;
    EXPECT_NE(polling.scoreFile.find("\"Zed\",0"), std::string::npos) << polling.scoreFile;
    EXPECT_EQ(polling.result.events.find("game 0 1 timeout\ntone "), 0u);  // the siren

    EXPECT_EQ(blocking.result.events, polling.result.events);
    EXPECT_EQ(blocking.result.endedAt, polling.result.endedAt);
    EXPECT_EQ(blocking.result.programStatus, polling.result.programStatus);
    EXPECT_TRUE(blocking.result.pages == polling.result.pages);
    EXPECT_EQ(blocking.scoreFile, polling.scoreFile);
    EXPECT_EQ(blocking.boardPicture, polling.boardPicture);
    EXPECT_EQ(blocking.entryPicture, polling.entryPicture);
    // Every screen above blocked at least once; the title marker and play never do.
    EXPECT_GE(blocking.blocked, 7);
    EXPECT_EQ(polling.blocked, 0);
}

}  // namespace
