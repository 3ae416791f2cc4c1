// The board round: a program that loops a small menu, run as rounds on one stand-in window. A
// round stops at the first menu entry after a game has ended, without telling the window that
// the program ended, and its recording replays in the harness to the same game and the same stop.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/script/board_round.h"
#include "support/test_support.h"
#include "support/typist.h"

namespace {

using platform::GameEnd;
using platform::Nanos;
using platform::script::RoundResult;
using testsupport::Ms;
using testsupport::Typist;

std::string nextKey() {
    for (;;) {
        std::string key = platform::pollKey();
        if (!key.empty()) return key;
    }
}

// A menu in small: "g" plays a game that the next key ends ("t" time-out, "v" victory, "q" quit)
// with a score counted from the menu's laps; "b" is a screen that returns to the menu; "x" ends
// the program. Each lap notes the modeled time of its entry.
struct LittleMenu {
    std::vector<Nanos>* laps;
    void operator()() const {
        platform::setScreenPages(0, 0);
        for (;;) {
            platform::reportMenuEntered();
            laps->push_back(platform::Machine::current().now());
            platform::printText("Menu", platform::Ending::Line);
            const std::string key = nextKey();
            if (key == "x") platform::endProgram();
            if (key != "g") continue;
            platform::playTone(440, 2);
            const std::string end = nextKey();
            const GameEnd how = end == "t" ? GameEnd::TimeOut : end == "v" ? GameEnd::Victory : GameEnd::Quit;
            platform::reportGameEnded(float(400 + laps->size()), 3, how);
        }
    }
};

platform::script::RoundStart startAt(Nanos clock) { return {clock, "9.9.9", std::nullopt, false}; }

TEST(BoardRound, StopsAtTheFirstMenuEntryAfterAGameAndReplaysToTheSameStop) {
    struct Case {
        const char* what;
        std::vector<Typist::Press> presses;
        std::optional<Nanos> closeAt;
        std::string gameLine;     // empty: no game
        bool finished;            // a game for the board
        std::optional<int> programStatus;
        int laps;                 // the menu's laps before the round stopped
    };
    const Case cases[] = {
        {"a time-out after another screen", {{10 * Ms, "b"}, {20 * Ms, "g"}, {30 * Ms, "t"}}, {},
         "game 402 3 timeout", true, {}, 2},
        {"a victory", {{10 * Ms, "g"}, {20 * Ms, "v"}}, {}, "game 401 3 victory", true, {}, 1},
        {"a quit game ends the round too", {{10 * Ms, "g"}, {20 * Ms, "q"}}, {}, "game 401 3 quit", false, {}, 1},
        {"the program ended on the menu", {{10 * Ms, "b"}, {20 * Ms, "x"}}, {}, "", false, 0, 2},
        {"the window closed in play", {{10 * Ms, "g"}}, 15 * Ms, "", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Typist window(c.presses, c.closeAt);
        std::vector<Nanos> laps;
        const RoundResult round = platform::script::playRound(window, startAt(12 * 3600 * 1000 * Ms), LittleMenu{&laps});
        EXPECT_EQ(round.gameLine, c.gameLine);
        EXPECT_EQ(round.finishedGame(), c.finished);
        EXPECT_EQ(round.programStatus, c.programStatus);
        EXPECT_EQ(int(laps.size()), c.laps);
        // The window hears of the program's end only when the program ended.
        EXPECT_EQ(window.endedAt >= 0, c.programStatus.has_value()) << window.events;
        EXPECT_TRUE(round.recording.starts_with("#")) << round.recording;
        EXPECT_NE(round.recording.find("\nversion 9.9.9\nclock 12:00:00.00\n"), std::string::npos) << round.recording;
        EXPECT_TRUE(round.recording.ends_with("\nend\n")) << round.recording;

        std::vector<Nanos> replayedLaps;
        const platform::headless::ReplayResult replayed =
            platform::headless::replay(round.recording, LittleMenu{&replayedLaps});
        // The replay comes to the menu's entry where the round stopped, and stops there too.
        std::vector<Nanos> lapsBeforeTheStop = replayedLaps;
        if (!c.programStatus) {
            ASSERT_EQ(replayedLaps.size(), laps.size() + 1);
            lapsBeforeTheStop.pop_back();
        }
        EXPECT_EQ(lapsBeforeTheStop, laps);
        EXPECT_EQ(replayed.events.find("game ") != std::string::npos, !c.gameLine.empty()) << replayed.events;
        if (!c.gameLine.empty()) {
            EXPECT_NE(replayed.events.find(c.gameLine + "\n"), std::string::npos) << replayed.events;
        }
        EXPECT_EQ(replayed.programStatus, c.programStatus);
    }
}

TEST(BoardRound, RoundsFollowOneAnotherOnOneWindowEachFromItsOwnClock) {
    // The second round's machine starts at modeled time 0 again and takes the third key.
    Typist window({{10 * Ms, "g"}, {20 * Ms, "t"}, {30 * Ms, "x"}});
    std::vector<Nanos> laps;
    const RoundResult first = platform::script::playRound(window, startAt(0), LittleMenu{&laps});
    EXPECT_EQ(first.gameLine, "game 401 3 timeout");
    EXPECT_EQ(first.score, "401");
    EXPECT_EQ(first.how, GameEnd::TimeOut);
    EXPECT_EQ(first.name, std::nullopt);  // the game asked for none
    EXPECT_EQ(window.endedAt, -1);
    const RoundResult second = platform::script::playRound(window, startAt(23 * 3600 * 1000 * Ms + 590 * Ms), LittleMenu{&laps});
    EXPECT_EQ(second.gameLine, "");
    EXPECT_EQ(second.programStatus, 0);
    EXPECT_NE(second.recording.find("\nclock 23:00:00.59\n"), std::string::npos) << second.recording;
    EXPECT_GE(window.endedAt, 30 * Ms);
    // A clock the recording cannot state is refused before anything runs.
    EXPECT_THROW(platform::script::playRound(window, startAt(5 * Ms), LittleMenu{&laps}), std::invalid_argument);
}

}  // namespace
