// The title screen as the marker starts: its layout against a picture drawn here from the
// game's random values, the golden picture, and how soon it is complete.
#include <gtest/gtest.h>

#include "flow_driver.h"
#include "flow_pictures.h"
#include "support/test_support.h"

namespace flowtest {
namespace {

struct FirstStep {
    Page page{};
    Nanos at = 0;
    int visiblePage = -1;
    int textColor = -1;
};

// The screen when the marker's first step reads a key.
FirstStep titleAtFirstStep(const std::string& clock) {
    FirstStep first;
    Driver driver;
    driver.nextKey = keyList({"x"});
    driver.onRead = [&](Machine& m, int) {
        first.page = m.screen().page(0);
        first.at = m.now();
        first.visiblePage = m.screen().visiblePage();
        first.textColor = m.screen().textColor();
    };
    runDriven(driver, 4000, clock);
    return first;
}

TEST(TitleScreen, LayoutMatchesTheStarsLogoCreditAndPromptsDrawnOnTheirOwn) {
    // Start-up seeds the sequence with the clock's reading in the run's first PC clock tick:
    // 0 at midnight; from 03:28:11.65, a tick that began just before it, lasts 54.9 ms from the
    // start and reads 12491.64 (the clock's hundredths come from whole ticks).
    for (auto [clock, seed] : {std::pair{"00:00:00.00", 0.0}, {"03:28:11.65", double{12491.64f}}}) {
        SCOPED_TRACE(clock);
        const FirstStep first = titleAtFirstStep(clock);
        RandomValues random(seed);
        const Page expected = titleScreen(random, std::pair{80, 20});

        EXPECT_TRUE(samePixels(first.page, expected, 102, 36, 534, 128)) << "the logo at its three offsets";
        EXPECT_TRUE(samePixels(first.page, expected, 181, 200, 481, 212)) << "the credit line whole at (181, 200)";
        EXPECT_TRUE(samePixels(first.page, expected, 0, 252, 639, 321)) << "the prompt lines, white and green";
        EXPECT_TRUE(samePage(first.page, expected)) << "stars and marker";
        EXPECT_EQ(first.visiblePage, 0);
        EXPECT_EQ(first.textColor, 15);
    }
}

TEST(TitleScreen, MatchesTheGoldenPicture) {
    // The logo's letter shapes are judged by eye in this picture and guarded by it.
    EXPECT_TRUE(testsupport::pageMatchesFixture(titleAtFirstStep("00:00:00.00").page, "title_screen.png"));
}

TEST(TitleScreen, IsCompleteWithinTwoSecondsOfStartUp) {
    // Modeled time: the slide is done and the marker takes its first step.
    EXPECT_LT(titleAtFirstStep("00:00:00.00").at, 2000 * Ms);
}

}  // namespace
}  // namespace flowtest
