// A scripted player for whole games on the headless backend: it reads game::gameState at every
// pace and presses keys through the machine's keyboard, as a player watching the screen would.
// It starts games and levels with Space, brings the ball to rest with the arrows, lets a chosen
// level run out of time, types a name for the high-score entry, and stops the program once the
// name has been taken. Used by the tests of the game's endings; the game code is unchanged.
#pragma once

#include <optional>
#include <string>

#include "app/program.h"
#include "game/game_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "support/test_support.h"

namespace gametest {

using platform::Machine;
using platform::Nanos;
using testsupport::Ms;

class ScriptedPlayer : public platform::headless::HeadlessBackend {
public:
    // Wins levels 1 to `levelsToWin` and lets the next one run out of time (none after 35).
    ScriptedPlayer(const platform::script::Script& script, platform::headless::ReplayResult& result, int levelsToWin, std::string name)
        : HeadlessBackend(script, result), levelsToWin_(levelsToWin), name_(std::move(name)) {}

    void keepPace(Machine& machine) override {
        HeadlessBackend::keepPace(machine);
        const Nanos now = machine.now();
        const Nanos gap = now - lastPace_;
        lastPace_ = now;
        const game::GameState& s = game::gameState;
        platform::KeyBuffer& keys = machine.keys();

        if (typedAt_) {
            // Once the name and Enter have all been read, and the file has had time to be written.
            if (keys.size() != 0) takenAt_.reset();
            else if (!takenAt_) takenAt_ = now;
            else if (now - *takenAt_ > 1000 * Ms) machine.stop(0);
            return;
        }
        const bool moving = s.dx != 0 || s.dy != 0;
        if (moving && s.level == 35) playedLastLevel_ = true;
        const bool timedOut = s.level >= 1 && s.timeLeft < 1;
        if (timedOut || (playedLastLevel_ && !moving)) {
            // The game is over: the name waits in the keyboard until the entry reads it.
            for (char c : name_) keys.press(std::string(1, c));
            keys.press(platform::keys::Enter);
            typedAt_ = now;
            return;
        }
        if (moving) {
            // Right after a tick's closing pause, so that the key acts before the next move and the
            // velocity's sign cannot change in between.
            if (s.level > levelsToWin_ || gap < 60 * Ms || keys.size() != 0) return;
            if (s.dx > 0) keys.press(platform::keys::Left);
            else if (s.dx < 0) keys.press(platform::keys::Right);
            else if (s.dy > 0) keys.press(platform::keys::Up);
            else keys.press(platform::keys::Down);
            return;
        }
        // At rest: the title screen or the announcement of a level waits for Space.
        if (keys.size() == 0 && now - lastSpace_ >= 200 * Ms) {
            keys.press(platform::keys::Space);
            lastSpace_ = now;
        }
    }

    // The player may press a key at any pace, so a wait for a key is polled poll by poll.
    Nanos idleUntil(Machine& machine, Nanos) override { return machine.now(); }

    void toneQueued(const platform::QueuedTone& tone) override {
        HeadlessBackend::toneQueued(tone);
        if (!pageAtFirstTone) pageAtFirstTone = Machine::current().screen().page(0);
    }

    // Page 0 as it was when the first tone was queued.
    std::optional<platform::Page> pageAtFirstTone;

private:
    int levelsToWin_;
    std::string name_;
    Nanos lastPace_ = 0;
    Nanos lastSpace_ = -1000 * Ms;
    bool playedLastLevel_ = false;
    std::optional<Nanos> typedAt_;
    std::optional<Nanos> takenAt_;
};

struct GameRun {
    platform::headless::ReplayResult result;
    std::optional<platform::Page> pageAtFirstTone;
};

// The whole program from start-up, played by the scripted player, at noon, for at most 30
// minutes of modeled time.
inline GameRun playWholeGame(int levelsToWin, const std::string& name) {
    const platform::script::Script script = platform::script::parseScript("clock 12:00:00.00\nwait 1800000\n");
    GameRun run;
    game::gameState = {};  // as a fresh program has it, whatever an earlier test left
    ScriptedPlayer player(script, run.result, levelsToWin, name);
    try {
        platform::runProgram(player, script.startOfDay, app::runLullaway);
    } catch (const platform::headless::ScriptFinished&) {
        // The time ran out before the player was done; the test sees it in the result.
    }
    run.pageAtFirstTone = player.pageAtFirstTone;
    return run;
}

}  // namespace gametest
