// The browser's gamepads with the window's mapping: the standard layout's buttons, the D-pad and
// the left stick as the page hands their states over, held directions repeating as in the window,
// and states the page could never send giving nothing.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/web/web_pad.h"

namespace platform::web {
namespace {

constexpr Nanos Ms = 1'000'000;

// Builds the line take() reads: pad number, button mask, stick x, stick y, parted by single
// spaces. Bit n of the mask is button n, so button 12 alone on pad 0 is "0 4096 0 0".
std::string state(int pad, unsigned buttons, int x = 0, int y = 0) {
    return std::to_string(pad) + " " + std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y);
}

TEST(WebPad, TheStandardButtonsGiveTheWindowsKeysOnThePressOnly) {
    const struct {
        int button;
        std::string key;
    } cases[] = {{0, " "}, {9, " "}, {1, "\x1b"}, {8, "\x1b"}, {2, std::string(keys::F1)}, {3, "y"},
                 {12, std::string(keys::Up)}, {13, std::string(keys::Down)}, {14, std::string(keys::Left)},
                 {15, std::string(keys::Right)}};
    for (const auto& c : cases) {
        // A fresh PadInput for each button, since it remembers what is held and a leftover press
        // would hide the next one.
        PadInput pads;
        EXPECT_EQ(pads.take(state(0, 1u << c.button), 0), std::vector<std::string>{c.key}) << "button " << c.button;
        // The same state handed over again is no new press. This holds for the directions too:
        // their repeats come from repeats(), not from take().
        EXPECT_TRUE(pads.take(state(0, 1u << c.button), Ms).empty()) << "held button " << c.button;
        EXPECT_TRUE(pads.take(state(0, 0), 2 * Ms).empty()) << "released button " << c.button;
    }
    PadInput pads;
    EXPECT_TRUE(pads.take(state(0, 1u << 4 | 1u << 6), 0).empty()) << "shoulders and triggers mean nothing";
}

TEST(WebPad, HeldDirectionsRepeatAsInTheWindowAndAPadPulledOutLetsGo) {
    PadInput pads;
    EXPECT_EQ(pads.take(state(0, 1u << 15), 0), std::vector<std::string>{std::string(keys::Right)});
    ASSERT_TRUE(pads.nextRepeat());
    // The first repeat is due 660 ms after the press at 0, and the next 40 ms after that one, at
    // 700 ms.
    EXPECT_EQ(*pads.nextRepeat(), 660 * Ms);
    EXPECT_TRUE(pads.repeats(659 * Ms).empty());
    EXPECT_EQ(pads.repeats(660 * Ms), std::vector<std::string>{std::string(keys::Right)});
    EXPECT_EQ(*pads.nextRepeat(), 700 * Ms);
    pads.take("0 gone", 710 * Ms);
    EXPECT_FALSE(pads.nextRepeat());
    EXPECT_TRUE(pads.repeats(800 * Ms).empty());
}

// Two thresholds keep a trembling stick from pressing again and again. Full deflection is 32767:
// 16000 is short of half and 16384 just past it, while 30 percent is about 9830, so 10000 still
// holds and 9000 lets go.
TEST(WebPad, TheLeftStickCountsPastHalfWayAndLetsGoInsideThirtyPercent) {
    PadInput pads;
    EXPECT_TRUE(pads.take(state(0, 0, 16000, 0), 0).empty());
    EXPECT_EQ(pads.take(state(0, 0, 16384, 0), Ms), std::vector<std::string>{std::string(keys::Right)});
    EXPECT_TRUE(pads.take(state(0, 0, 10000, 0), 2 * Ms).empty()) << "still held";
    EXPECT_TRUE(pads.take(state(0, 0, 9000, 0), 3 * Ms).empty());
    EXPECT_FALSE(pads.nextRepeat()) << "let go";
    // Negative y is up.
    EXPECT_EQ(pads.take(state(0, 0, 0, -32767), 4 * Ms), std::vector<std::string>{std::string(keys::Up)});
    // Two pads hold the same direction: it goes on until both let go.
    EXPECT_TRUE(pads.take(state(1, 1u << 12), 5 * Ms).empty());
    // Pad 0 centres its stick, but pad 1 still holds its D-pad up, so a repeat stays due.
    pads.take(state(0, 0), 6 * Ms);
    EXPECT_TRUE(pads.nextRepeat());
    pads.take(state(1, 0), 7 * Ms);
    EXPECT_FALSE(pads.nextRepeat());
}

TEST(WebPad, StatesThePageNeverSendsGiveNothing) {
    // Most of these lines set bit 0, which would give a space if the line were taken, so an empty
    // result shows the whole line was refused: too few or too many fields, letters, a negative
    // number, an axis or a pad number out of range, trailing characters.
    for (const char* bad : {"", "0", "0 1", "0 1 0", "x 1 0 0", "-1 1 0 0", "0 1 0 0 0", "0 1 40000 0", "0 -1 0 0",
                            "0 1 0 0x", "99 1 0 0", "0 gone!"}) {
        PadInput pads;
        EXPECT_TRUE(pads.take(bad, 0).empty()) << '"' << bad << '"';
        EXPECT_FALSE(pads.nextRepeat()) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace platform::web
