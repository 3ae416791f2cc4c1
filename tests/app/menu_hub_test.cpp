// The main menu as the hub: many games in one run, every kind of return to the menu, and
// nothing growing on the stack however many games are played; F10 heeded on every edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "flow_driver.h"
#include "support/test_support.h"
#include "support/text_cells.h"

namespace flowtest {
namespace {

void append(std::vector<std::string>& keys, int times, const std::vector<std::string>& more) {
    for (int i = 0; i < times; ++i) keys.insert(keys.end(), more.begin(), more.end());
}

struct Session {
    DrivenRun run;
    int pressed = 0;
    int questionsAsked = 0;  // quit questions shown on page 1
};

// Erase on the right edge (which makes the score file), `games` games abandoned with y, one game
// run out of time, the score board, and Esc.
Session playSession(int games) {
    std::vector<std::string> keys;
    append(keys, 169, {"x"});
    append(keys, 1, {k(keys::F10), "y"});
    append(keys, games, {k(keys::Space), k(keys::Space), k(keys::Esc), "y"});
    append(keys, 1, {k(keys::Space), k(keys::Space)});
    append(keys, 85, {"x"});  // read one a tick until the time runs out, the rest in the menu
    append(keys, 1, {k(keys::Enter), k(keys::Esc), k(keys::Esc)});

    Session session;
    session.pressed = static_cast<int>(keys.size());
    bool onPageOne = false;
    Driver driver;
    driver.nextKey = keyList(keys);
    driver.onPace = [&](Machine& m) {
        const bool now = m.screen().visiblePage() == 1;
        if (now && !onPageOne) ++session.questionsAsked;
        onPageOne = now;
    };
    session.run = runDriven(driver, 3'600'000);
    --session.questionsAsked;  // start-up showed page 1 too, blank, while it built the images
    return session;
}

TEST(MenuHub, ManyGamesInOneRunLeaveNothingOnTheStack) {
    const testsupport::ScopedWorkDir dir;
    const Session few = playSession(2);
    const Session many = playSession(25);

    for (const Session* s : {&few, &many}) {
        EXPECT_EQ(s->run.result.programStatus, 0);
        EXPECT_EQ(s->run.keysRead, s->pressed) << "every key read, the last Esc by the menu";
    }
    EXPECT_EQ(few.questionsAsked, 2);
    EXPECT_EQ(many.questionsAsked, 25);
    // A menu that nested would be deeper after every game.
    EXPECT_EQ(many.run.deepestStack, few.run.deepestStack);
}

TEST(MenuHub, F10OpensTheEraseDialogOnEveryEdgeOfTheLap) {
    // A step on the top, right, bottom and left edge.
    for (int step : {10, 170, 250, 380}) {
        SCOPED_TRACE(step);
        const testsupport::ScopedWorkDir dir;
        std::vector<std::string> keys(step - 1, "x");
        keys.insert(keys.end(), {k(keys::F10), "y", k(keys::Esc)});
        Driver driver;
        driver.nextKey = keyList(keys);
        const DrivenRun run = runDriven(driver, 60000);
        EXPECT_EQ(run.result.programStatus, 0);
        EXPECT_EQ(run.keysRead, static_cast<int>(keys.size()));
        EXPECT_TRUE(std::filesystem::exists("lullaway.scr")) << "the erase wrote the reset table";
    }
}

TEST(MenuHub, TheAnsweredEraseQuestionReturnsToAFreshTitleScreen) {
    for (const char* answer : {"y", "n"}) {
        SCOPED_TRACE(answer);
        const testsupport::ScopedWorkDir dir;
        Driver driver;
        driver.nextKey = keyList({k(keys::F10), answer});
        const DrivenRun run = runDriven(driver, 8000);
        EXPECT_EQ(run.keysRead, 2);
        EXPECT_EQ(run.result.visiblePage, 0);
        EXPECT_EQ(testsupport::textAt(run.result.pages[0], 19, 21, 19), "Press the Space Bar");
        EXPECT_EQ(std::filesystem::exists("lullaway.scr"), answer == std::string("y"));
    }
}

}  // namespace
}  // namespace flowtest
