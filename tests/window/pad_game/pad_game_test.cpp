// A whole short game played with a gamepad, end to end: the window program's own machine
// (runInWindow with the game, under SDL's dummy display and without sound) while a thread of the
// test plugs in SDL's virtual game controller, as a player plugs in a pad, and plays: A starts
// the game and the level, the left stick pushes the ball, B asks to quit and Y quits. The game
// is recorded as it is played; the recording then shows that each button reached the game as
// its key, and the harness, replaying it, that the stick's pushes moved the ball and that Y left
// the level. The window closes last, once the pad is pulled out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/program.h"
#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/sdl/window.h"
#include "support/test_support.h"
#include "platform/sdl/virtual_pad.h"  // SDL itself, through the window backend

namespace {

using namespace std::chrono_literals;
using platform::script::Command;
using platform::script::Script;

// How many lines of the recording so far are exactly `line`.
int linesOf(const std::string& recording, const std::string& line) {
    std::ifstream in(recording);
    int count = 0;
    for (std::string text; std::getline(in, text);) count += text == line;
    return count;
}

// The pad, from the test's own thread. Every wait for the game is bounded: a step that never
// shows in the recording fails the test instead of hanging it.
class Player {
public:
    explicit Player(std::string recording) : recording_(std::move(recording)) {}

    // Plugs the pad in once the window has started SDL's game controllers.
    bool plugIn() {
        if (!waitFor([] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; })) return false;
        device_ = attachVirtualPad();
        joystick_ = device_ >= 0 ? SDL_JoystickOpen(device_) : nullptr;
        return joystick_ != nullptr;
    }
    // Presses and lets go of `button` until the recording holds one more `line` (the game's
    // machine took the button's key into its keyboard buffer); false if it never does.
    bool press(SDL_GameControllerButton button, const std::string& line) {
        const int before = linesOf(recording_, line);
        for (int attempt = 0; attempt < 5; ++attempt) {
            SDL_JoystickSetVirtualButton(joystick_, button, 1);
            std::this_thread::sleep_for(100ms);
            SDL_JoystickSetVirtualButton(joystick_, button, 0);
            if (waitFor([&] { return linesOf(recording_, line) > before; }, 2s)) return true;
        }
        return false;
    }
    // Holds the left stick right for `how long`, as a held arrow key repeats.
    bool holdRight(std::chrono::milliseconds howLong) {
        const int before = linesOf(recording_, "key right");
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
        std::this_thread::sleep_for(howLong);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
        return waitFor([&] { return linesOf(recording_, "key right") > before; });
    }
    // Pulls the pad out, then closes the window as a player does.
    void leave() {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        joystick_ = nullptr;
        device_ = -1;
        std::this_thread::sleep_for(300ms);  // the game lets go of its side of the pad
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

private:
    template <typename Condition>
    static bool waitFor(Condition condition, std::chrono::milliseconds longest = 20s) {
        for (auto waited = 0ms; waited < longest; waited += 20ms) {
            if (condition()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return condition();
    }

    std::string recording_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recording's commands up to (not including) the first key `until`, or all but the close.
Script cut(const Script& whole, std::string_view until, bool withArrows = true) {
    // The same start and table; no state hashes, which a game without its arrows would not match.
    Script part;
    part.startOfDay = whole.startOfDay;
    part.end = whole.end;
    part.version = whole.version;
    part.hasScores = whole.hasScores;
    part.scoreFile = whole.scoreFile;
    for (const Command& command : whole.commands) {
        if (command.kind == Command::Kind::Close || (command.kind == Command::Kind::Key && command.key == until)) {
            part.end = command.at;
            break;
        }
        if (!withArrows && command.kind == Command::Kind::Key && command.key == platform::keys::Right) continue;
        part.commands.push_back(command);
    }
    return part;
}

TEST(PadGame, APadPluggedInPlaysAShortGame) {
    testsupport::ScopedWorkDir dir;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for by name, so the window takes it
    // The dummy display gives no window the focus, and SDL keeps a pad's events from a window
    // without it unless told otherwise.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const std::string recording = dir.path() + "/pad.rec";
    platform::WindowOptions options;
    options.mute = true;
    options.recordTo = recording;
    options.recordVersion = LULLAWAY_PROJECT_VERSION;

    std::atomic<bool> played{false};
    std::string failed;
    std::thread player([&] {
        Player pad(recording);
        if (!pad.plugIn()) failed = "no virtual pad could be plugged in";
        else if (!pad.press(SDL_CONTROLLER_BUTTON_A, "key space")) failed = "A did not start the game";
        else if (!pad.press(SDL_CONTROLLER_BUTTON_A, "key space")) failed = "A did not start the level";
        else if (std::this_thread::sleep_for(1s); !pad.holdRight(1500ms)) failed = "the stick gave no right arrow";
        else if (!pad.press(SDL_CONTROLLER_BUTTON_B, "key esc")) failed = "B did not ask to quit";
        else if (!pad.press(SDL_CONTROLLER_BUTTON_Y, "key y")) failed = "Y did not quit";
        else played = true;
        std::this_thread::sleep_for(1500ms);  // the game goes back to its title screen
        pad.leave();
    });
    const int status = platform::runInWindow(app::runLullaway, options);
    player.join();
    ASSERT_TRUE(played) << failed << "; the recording:\n" << readAll(recording);
    EXPECT_EQ(status, 0);

    // The recording replayed up to B: the level in play, its blue frame on the visible page,
    // the ball elsewhere than without the stick's pushes.
    const Script whole = platform::script::parseScript(readAll(recording));
    const auto pushed = platform::headless::replay(cut(whole, platform::keys::Esc), app::runLullaway);
    const auto unpushed = platform::headless::replay(cut(whole, platform::keys::Esc, false), app::runLullaway);
    EXPECT_EQ(pushed.pixel(4, 200), 1) << "the level is not in play when B is pressed";
    EXPECT_NE(pushed.pages[0], unpushed.pages[0]) << "the stick's pushes did not move the ball";
    // Up to the window's close: Y left the level, and the playfield is gone.
    const auto quit = platform::headless::replay(cut(whole, "close"), app::runLullaway);
    EXPECT_NE(quit.pixel(4, 200), 1) << "the level is still shown after Y";
}

}  // namespace
