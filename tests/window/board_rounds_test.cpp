// The window's rounds for a score board, under SDL's dummy display and without sound: one window
// for all rounds, the hook between them run before each, each round stopped at the menu after
// its game and handed over with a recording that replays to the same game, and the program's own
// end (here in the second round) ending them all with its status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "platform/sdl/window.h"
#include "support/test_support.h"

namespace {

// A menu in small: the first run plays a game of 412 points that times out; any later run leaves.
struct LittleProgram {
    int* runs;
    void operator()() const {
        const int run = ++*runs;
        platform::setScreenPages(0, 0);
        for (;;) {
            platform::reportMenuEntered();
            platform::printText("Menu", platform::Ending::Line);
            if (run > 1) platform::endProgram();
            platform::busyPause(500);
            platform::reportGameEnded(412, 3, platform::GameEnd::TimeOut);
        }
    }
};

TEST(BoardRounds, OneWindowPlaysRoundAfterRoundWithTheHookBetween) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for by name, so the window takes it
    int runs = 0;
    std::vector<std::string> seen;  // what each call of the hook was given
    std::string recording;
    platform::WindowOptions options;
    options.mute = true;
    options.recordVersion = "9.9.9";
    options.board = [&](const platform::BoardGame* last) {
        seen.push_back(last == nullptr ? "none" : last->score + (last->finished ? " finished" : " not finished"));
        if (last != nullptr) recording = last->recording;
        platform::BoardRound next;
        next.clock = 12LL * 3600 * 1'000'000'000;
        return next;
    };
    EXPECT_EQ(platform::runInWindow(LittleProgram{&runs}, options), 0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "412 finished"}));
    EXPECT_NE(recording.find("\nversion 9.9.9\nclock 12:00:00.00\n"), std::string::npos) << recording;
    int replayedRuns = 0;
    const platform::headless::ReplayResult replayed = platform::headless::replay(recording, LittleProgram{&replayedRuns});
    EXPECT_EQ(replayed.events, "game 412 3 timeout\n");
    EXPECT_FALSE(replayed.programStatus);
}

}  // namespace
