// Gamepads through SDL itself, with no hardware: SDL's virtual joystick, made a game controller
// (SDL 2.26's SDL_JoystickAttachVirtualEx), sends its button and axis changes as controller
// events under the dummy video driver. Plugged in after the start, it is opened; its buttons and
// stick give their keys; pulled out, it lets go of what it held.
#include "platform/sdl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/test_support.h"
#include "platform/sdl/virtual_pad.h"

namespace {

using platform::Nanos;
using platform::sdl::Gamepads;
using Keys = std::vector<std::string>;

using testsupport::Ms;

class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        pads = std::make_unique<Gamepads>(platform::realtime::Typematic{500 * Ms, 40 * Ms});
        pump();  // nothing plugged in yet
        ASSERT_EQ(pads->open(), 0);
    }
    void TearDown() override {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        pads.reset();
        SDL_Quit();
    }

    // Plugs in a virtual game controller, as a player would at any time.
    void plugIn() {
        device = attachVirtualPad();
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        pump();
        ASSERT_EQ(pads->open(), 1);
    }

    // Hands every pending event to the gamepads at `now`; returns the keys they gave.
    Keys pump(Nanos now = 0) {
        Keys keys;
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            for (const std::string& key : pads->handle(event, now)) keys.push_back(key);
        }
        return keys;
    }
    Keys button(SDL_GameControllerButton which, bool down, Nanos now = 0) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
        return pump(now);
    }
    Keys axis(SDL_GameControllerAxis which, int value, Nanos now = 0) {
        SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(value));
        return pump(now);
    }

    std::unique_ptr<Gamepads> pads;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualPad, ButtonsGiveTheirKeysOnThePressOnly) {
    namespace keys = platform::keys;
    plugIn();
    struct Case {
        SDL_GameControllerButton button;
        Keys pressed;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {std::string(keys::Space)}},  {SDL_CONTROLLER_BUTTON_START, {std::string(keys::Space)}},
        {SDL_CONTROLLER_BUTTON_B, {std::string(keys::Esc)}},    {SDL_CONTROLLER_BUTTON_BACK, {std::string(keys::Esc)}},
        {SDL_CONTROLLER_BUTTON_X, {std::string(keys::F1)}},     {SDL_CONTROLLER_BUTTON_Y, {"y"}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {std::string(keys::Up)}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {std::string(keys::Down)}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {std::string(keys::Left)}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {std::string(keys::Right)}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},  {SDL_CONTROLLER_BUTTON_GUIDE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        EXPECT_EQ(button(c.button, true), c.pressed);
        EXPECT_EQ(button(c.button, false), Keys{});
    }
    // A held button is no direction: it does not repeat.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(pads->nextRepeat(), std::nullopt);
}

TEST_F(VirtualPad, TheStickAndTheDpadAreArrowsThatRepeatAndAPulledOutPadLetsGo) {
    const std::string right(platform::keys::Right), up(platform::keys::Up);
    plugIn();
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 10000, 0), Keys{});        // inside the dead zone
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 25000, 10 * Ms), Keys{right});
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 14000, 20 * Ms), Keys{});  // wobbling back: still held
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767, 30 * Ms), Keys{});  // the other stick means nothing
    EXPECT_EQ(pads->repeats(510 * Ms), Keys{right});
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 520 * Ms), Keys{up});
    EXPECT_EQ(pads->repeats(550 * Ms), Keys{right});

    // Pulled out with the stick and the D-pad held: nothing repeats any more.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    EXPECT_EQ(pump(560 * Ms), Keys{});
    EXPECT_EQ(pads->open(), 0);
    EXPECT_EQ(pads->nextRepeat(), std::nullopt);
    EXPECT_EQ(pads->repeats(5000 * Ms), Keys{});

    // Plugged in again, it works again from rest.
    plugIn();
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTY, -32768, 6000 * Ms), Keys{up});
}

}  // namespace
