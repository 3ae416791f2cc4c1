// The quit question through the whole program: declined, it leaves page 0 bit for bit as it was
// and costs no play time; accepted, it returns to a fresh title screen, and the next game's
// question shows on page 1 alone again.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "platform/headless/headless_backend.h"
#include "flow_driver.h"
#include "flow_pictures.h"
#include "support/test_support.h"

namespace flowtest {
namespace {

using game::gameState;

TEST(QuitQuestion, DeclinedLeavesPageZeroAndThePlayAsTheyWere) {
    const testsupport::ScopedWorkDir dir;
    // Another letter, Esc again, and an arrow, which must not change the velocity either.
    for (const std::string& decline : {std::string("n"), k(keys::Esc), k(keys::Up)}) {
        SCOPED_TRACE(testing::PrintToString(decline));
        Nanos escReadAt = -1;
        struct Moment {
            Page page{};
            float timeLeft = 0, dx = 0, dy = 0;
        };
        std::optional<Moment> opened, closed;
        std::optional<Page> question;
        bool resumed = false;
        auto moment = [](Machine& m) { return Moment{m.screen().page(0), gameState.timeLeft, gameState.dx, gameState.dy}; };

        Driver driver;
        driver.nextKey = [&](Machine& m, int read) -> std::optional<std::string> {
            if (read < 3) return std::vector{k(keys::Space), k(keys::Space), k(keys::Esc)}[read];
            if (read == 3 && m.now() >= escReadAt + 500 * Ms) return decline;
            return std::nullopt;
        };
        driver.onRead = [&](Machine& m, int read) {
            if (read == 3) escReadAt = m.now();
        };
        driver.onPace = [&](Machine& m) {
            if (escReadAt < 0) return;
            const bool onPageOne = m.screen().visiblePage() == 1 && m.screen().activePage() == 1;
            if (!opened && onPageOne) opened = moment(m);
            if (opened && onPageOne && !question && m.now() >= escReadAt + 300 * Ms) question = m.screen().page(1);
            if (opened && !closed && m.screen().visiblePage() == 0) closed = moment(m);
            if (closed && gameState.timeLeft <= closed->timeLeft - 3) {
                resumed = true;
                throw platform::headless::ScriptFinished{};
            }
        };
        runDriven(driver, 60000);

        ASSERT_TRUE(opened && closed && question);
        EXPECT_TRUE(samePage(*question, quitQuestionPage()));
        EXPECT_TRUE(samePage(closed->page, opened->page)) << "page 0 under the question";
        EXPECT_EQ(closed->timeLeft, opened->timeLeft);
        EXPECT_EQ(closed->dx, opened->dx);
        EXPECT_EQ(closed->dy, opened->dy);
        EXPECT_TRUE(resumed) << "play goes on";
    }
}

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
