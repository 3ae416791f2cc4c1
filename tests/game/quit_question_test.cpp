// The quit question declined: it leaves page 0 bit for bit as it was under the question, and
// costs no play time; play goes on. The game is played on its own here, its ball built by the
// test; what an accepted question returns to is the app's (tests/app/quit_flow_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "game/play_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "support/key_driver.h"
#include "support/pages.h"
#include "support/test_support.h"

namespace game {
namespace {

using platform::Machine;
using platform::Nanos;
using platform::Page;
using testsupport::Driver;
using testsupport::k;
using testsupport::Ms;
using testsupport::quitQuestionPage;
using testsupport::samePage;
namespace keys = platform::keys;

// A game from its first level's announcement, as the menu starts one.
void playOnly() {
    buildBallSprite();
    playGame();
}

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
            if (read < 2) return std::vector{k(keys::Space), k(keys::Esc)}[read];
            if (read == 2 && m.now() >= escReadAt + 500 * Ms) return decline;
            return std::nullopt;
        };
        driver.onRead = [&](Machine& m, int read) {
            if (read == 2) escReadAt = m.now();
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
        testsupport::runDriven(playOnly, driver, 60000);

        ASSERT_TRUE(opened && closed && question);
        EXPECT_TRUE(samePage(*question, quitQuestionPage()));
        EXPECT_TRUE(samePage(closed->page, opened->page)) << "page 0 under the question";
        EXPECT_EQ(closed->timeLeft, opened->timeLeft);
        EXPECT_EQ(closed->dx, opened->dx);
        EXPECT_EQ(closed->dy, opened->dy);
        EXPECT_TRUE(resumed) << "play goes on";
    }
}

}  // namespace
}  // namespace game
