// What a backend does for the machine: keep pace with modeled time, bring keys in, show the
// visible page, sound the tones, wait cheaply while the game waits for a key, and say how the
// program ended. The window (platform/sdl/), the browser (platform/web/) and the headless
// harness (platform/headless/) implement it; the recorder and the harness's watched run stand in
// front of one (forwarding_backend.h). Game code never sees it.
#pragma once

#include <limits>
#include <string_view>

#include "platform/machine/nanos.h"
#include "platform/platform.h"

namespace platform {

class Machine;

// A modeled or real time that never comes: a wait without a limit.
inline constexpr Nanos Never = std::numeric_limits<Nanos>::max();

struct QueuedTone {
    int frequency = 0;  // hertz
    int steps = 0;      // steps of 1/582.6 s
    Nanos start = 0;    // modeled time at which it begins to sound (back to back with the one before)
    Nanos queuedAt = 0; // modeled time of the playTone call
};

class Backend {
public:
    virtual ~Backend() = default;

    // Modeled time has reached machine.now(). The window sleeps until real time catches up,
    // handles its events and presents the visible page; the headless harness carries out the
    // script's commands that are due. Either may press keys (machine.keys().press) or end the
    // program (machine.stop(0), which throws). Called often; must be cheap when nothing is due.
    // machine.spentOn() says what the time was spent on (a key poll, a wait on the clock).
    virtual void keepPace(Machine& machine) = 0;
    // The game waits for a key with nothing else to do until modeled time `until` (Never: no
    // limit). The backend may block until a key may have come or `until` is due, whichever is
    // first, and returns the modeled time up to which nothing could have come; the machine then
    // lets the empty polls up to it pass at once. It must not press keys here: they come in at
    // the next keepPace, at the modeled time the machine has moved on to. The default blocks
    // nowhere, and every poll is made one by one.
    virtual Nanos idleUntil(Machine& machine, Nanos until);
    // A tone has been queued; the window plays it, the harness reports it.
    virtual void toneQueued(const QueuedTone& tone) = 0;
    // The fatal report is on the screen now.
    virtual void fatalShown(Machine& machine, std::string_view message) = 0;
    // The program ends: silence the speaker, close the window.
    virtual void programEnded(Machine& machine, int status) = 0;

    // The line editor waits for a typed line (true) or is done with it (false). A backend whose
    // device has no keyboard of its own (a phone's browser) opens its on-screen one meanwhile.
    virtual void lineEditing(Machine& /*machine*/, bool /*editing*/) {}
    // Files in the current directory have been rewritten: make them last. The disk already
    // keeps them; the browser copies them into its own storage and waits until it has. Returns
    // 0, or an error number when they could not be kept.
    virtual int filesChanged(Machine& /*machine*/) { return 0; }
    // The game's reports (platform.h): a play tick's state, and an outcome line ("level 3 412",
    // "game 412 4 timeout", "name \"Ann\""). The harness prints the outcomes and checks the
    // ticks; the recorder writes the ticks' hashes. The window and the browser do nothing.
    virtual void playTicked(Machine& /*machine*/, const PlayState& /*state*/) {}
    virtual void outcomeReported(Machine& /*machine*/, std::string_view /*line*/) {}
    // The main menu is entered. A board round (platform/script/board_round.h) ends here once its
    // game has ended; everything else lets it pass.
    virtual void menuEntered(Machine& /*machine*/) {}
};

}  // namespace platform
