// A gamepad's directions as arrow keys: the first press at once, repeats at the typematic
// delay and interval, the stick's dead zone and hysteresis, several sources of one direction,
// and a pulled-out controller letting go. Times are made up; nothing here needs a controller.
#include "platform/realtime/pad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/test_support.h"

namespace {

using platform::Nanos;
using platform::realtime::PadDirection;
using platform::realtime::PadKeys;
using platform::realtime::PadStick;
using Keys = std::vector<std::string>;

using testsupport::Ms;
const std::string Up(platform::keys::Up), Down(platform::keys::Down), Left(platform::keys::Left),
    Right(platform::keys::Right);

// 500 ms before the first repeat, then one every 40 ms.
PadKeys pad() { return PadKeys({500 * Ms, 40 * Ms}); }

// The repeats of each millisecond from `from` up to `to`, as (time, key).
std::vector<std::pair<long long, std::string>> repeatsBetween(PadKeys& keys, long long from, long long to) {
    std::vector<std::pair<long long, std::string>> got;
    for (long long ms = from; ms <= to; ++ms) {
        for (const std::string& key : keys.repeats(ms * Ms)) got.emplace_back(ms, key);
    }
    return got;
}

TEST(PadKeys, AHeldDirectionPressesAtOnceThenRepeatsAtTheTypematicRate) {
    PadKeys keys = pad();
    EXPECT_EQ(keys.dpad(0, PadDirection::Left, true, 1000 * Ms), Keys{Left});
    EXPECT_EQ(keys.nextRepeat(), 1500 * Ms);
    const auto got = repeatsBetween(keys, 1000, 1600);
    EXPECT_EQ(got, (std::vector<std::pair<long long, std::string>>{{1500, Left}, {1540, Left}, {1580, Left}}));
    // Let go, it stops at once; held again, it starts over with the delay.
    EXPECT_EQ(keys.dpad(0, PadDirection::Left, false, 1601 * Ms), Keys{});
    EXPECT_EQ(keys.nextRepeat(), std::nullopt);
    EXPECT_TRUE(repeatsBetween(keys, 1601, 3000).empty());
    EXPECT_EQ(keys.dpad(0, PadDirection::Left, true, 3000 * Ms), Keys{Left});
    EXPECT_EQ(keys.nextRepeat(), 3500 * Ms);
}

TEST(PadKeys, EachHeldDirectionRepeatsOnItsOwnAndALateCallGivesOneRepeatEach) {
    PadKeys keys = pad();
    EXPECT_EQ(keys.dpad(0, PadDirection::Up, true, 0), Keys{Up});
    EXPECT_EQ(keys.dpad(0, PadDirection::Right, true, 10 * Ms), Keys{Right});
    EXPECT_EQ(repeatsBetween(keys, 0, 550),
              (std::vector<std::pair<long long, std::string>>{{500, Up}, {510, Right}, {540, Up}, {550, Right}}));
    // Nobody asked for two seconds (the window was dragged): one each, oldest first, then on.
    EXPECT_EQ(keys.repeats(2550 * Ms), (Keys{Up, Right}));
    EXPECT_EQ(keys.repeats(2589 * Ms), Keys{});
    EXPECT_EQ(keys.repeats(2590 * Ms), (Keys{Up, Right}));
}

TEST(PadKeys, TheStickCountsPastTheDeadZoneAndLetsGoWellInside) {
    struct Step {
        PadStick axis;
        int value;
        Keys pressed;
        bool rightHeld, leftHeld;
    };
    const Step steps[] = {
        {PadStick::X, 9000, {}, false, false},        // inside the dead zone
        {PadStick::X, 16383, {}, false, false},
        {PadStick::X, 16384, {Right}, true, false},   // half way out: taken
        {PadStick::X, 32767, {}, true, false},
        {PadStick::X, 12000, {}, true, false},        // back inside the press point: still held
        {PadStick::X, 16500, {}, true, false},        // and out again: no new press, no chatter
        {PadStick::X, 9830, {}, false, false},        // inside 30 %: let go
        {PadStick::X, 15000, {}, false, false},       // not taken again below half way
        {PadStick::X, -20000, {Left}, false, true},   // straight across to the other side
        {PadStick::X, -32768, {}, false, true},
        {PadStick::X, 20000, {Right}, true, false},   // a flick across lets go and takes at once
        {PadStick::Y, -30000, {Up}, true, false},     // up is negative, and the axes are apart
        {PadStick::Y, 30000, {Down}, true, false},
    };
    PadKeys keys = pad();
    Nanos now = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.value));
        EXPECT_EQ(keys.stick(0, step.axis, step.value, now += Ms), step.pressed);
        EXPECT_EQ(keys.held(PadDirection::Right), step.rightHeld);
        EXPECT_EQ(keys.held(PadDirection::Left), step.leftHeld);
    }
    EXPECT_TRUE(keys.held(PadDirection::Down));
    EXPECT_FALSE(keys.held(PadDirection::Up));
}

TEST(PadKeys, ADirectionHeldTwiceIsLetGoOnlyWhenBothLetGo) {
    PadKeys keys = pad();
    EXPECT_EQ(keys.dpad(0, PadDirection::Down, true, 0), Keys{Down});
    EXPECT_EQ(keys.stick(0, PadStick::Y, 30000, 100 * Ms), Keys{});   // the stick as well: no second press
    EXPECT_EQ(keys.dpad(1, PadDirection::Down, true, 200 * Ms), Keys{});  // and another controller
    EXPECT_EQ(keys.dpad(0, PadDirection::Down, false, 300 * Ms), Keys{});
    EXPECT_EQ(keys.stick(0, PadStick::Y, 0, 400 * Ms), Keys{});
    EXPECT_TRUE(keys.held(PadDirection::Down));
    EXPECT_EQ(keys.repeats(500 * Ms), Keys{Down});  // the repeat goes on from the first press
    EXPECT_EQ(keys.dpad(1, PadDirection::Down, false, 510 * Ms), Keys{});
    EXPECT_FALSE(keys.held(PadDirection::Down));
    // A button's release that never had its press changes nothing.
    EXPECT_EQ(keys.dpad(2, PadDirection::Down, false, 520 * Ms), Keys{});
    EXPECT_EQ(keys.dpad(2, PadDirection::Down, true, 530 * Ms), Keys{Down});
}

TEST(PadKeys, AControllerPulledOutLetsGoOfWhatItHeldAndNothingElse) {
    PadKeys keys = pad();
    keys.dpad(7, PadDirection::Up, true, 0);
    keys.stick(7, PadStick::X, -30000, 0);
    keys.dpad(8, PadDirection::Left, true, 0);
    keys.unplugged(7);
    EXPECT_FALSE(keys.held(PadDirection::Up));
    EXPECT_TRUE(keys.held(PadDirection::Left));  // controller 8 still holds it
    EXPECT_EQ(keys.repeats(500 * Ms), Keys{Left});
    keys.unplugged(8);
    keys.unplugged(9);  // never seen
    EXPECT_EQ(keys.nextRepeat(), std::nullopt);
    EXPECT_TRUE(repeatsBetween(keys, 500, 2000).empty());
    // Plugged in again, the same number starts afresh.
    EXPECT_EQ(keys.stick(7, PadStick::X, -30000, 3000 * Ms), Keys{Left});
}

}  // namespace
