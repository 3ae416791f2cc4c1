// The quit question through the whole program: accepted, it returns to a fresh title screen,
// and the next game's question shows on page 1 alone again. Declined, it is the game's
// (tests/game/quit_question_test.cpp).
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "platform/headless/headless_backend.h"
#include "flow_driver.h"
#include "flow_pictures.h"
#include "support/test_support.h"

namespace flowtest {
namespace {

using game::gameState;

TEST(QuitQuestion, AcceptedReturnsToAFreshTitleScreenAndAsksAloneNextTime) {
    const testsupport::ScopedWorkDir dir;  // no score file: a quit offers no score
    const std::vector<std::string> keys = {k(keys::Space), k(keys::Space), k(keys::Esc), "Y", "x",
                                           k(keys::Space), k(keys::Space), k(keys::Esc)};
    std::optional<Page> title, secondQuestion;
    int visibleAtTitle = -1;
    Nanos secondEscAt = -1;
    Driver driver;
    driver.nextKey = keyList(keys);
    driver.onRead = [&](Machine& m, int read) {
        if (read == 5) {  // the new title screen's first marker step
            title = m.screen().page(0);
            visibleAtTitle = m.screen().visiblePage();
        }
        if (read == 8) secondEscAt = m.now();
    };
    driver.onPace = [&](Machine& m) {
        if (secondEscAt >= 0 && m.now() >= secondEscAt + 300 * Ms) {
            secondQuestion = m.screen().page(1);
            throw platform::headless::ScriptFinished{};
        }
    };
    const DrivenRun run = runDriven(driver, 60000);
    EXPECT_EQ(run.result.events.find("fatal"), std::string::npos) << run.result.events;

    // The menu's stars, the first level's and the start direction came before.
    RandomValues random(0.0);
    random.skip(600 + 200 + 2);
    ASSERT_TRUE(title);
    EXPECT_EQ(visibleAtTitle, 0);
    EXPECT_TRUE(samePage(*title, titleScreen(random, std::pair{80, 20})));
    ASSERT_TRUE(secondQuestion);
    EXPECT_TRUE(samePage(*secondQuestion, quitQuestionPage()));
}

}  // namespace
}  // namespace flowtest
