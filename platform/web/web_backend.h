// The browser backend: keeps the game in step with real time with the window's pacer (the
// game's blocking flow runs under ASYNCIFY, so a sleep of the pacer hands the page back to the
// browser until its moment or the next input), brings the keyboard, the touch buttons, the name
// field and the gamepads into the keyboard buffer, puts the few changed rectangles of the
// visible page on the canvas, hands the tones to WebAudio, keeps the score file in the browser's
// storage and tells the page when the program has ended. Made by runInBrowser; the page's side
// is page.js.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/media/page_scaler.h"
#include "platform/media/view_geometry.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page_options.h"
#include "platform/web/pacer_room.h"
#include "platform/web/web_pad.h"

namespace platform::web {

class BrowserBackend final : public Backend, private Pacer::Hooks {
public:
    // However busy the game, the page gets the browser back this often (real ms), so that it
    // never seems to hang and its input comes in.
    static constexpr double LongestBusyMs = 50;
    // The display's refresh, which the page's frames keep to (real ms).
    static constexpr double RefreshMs = 1000.0 / 60;

    explicit BrowserBackend(const PageOptions& options);
    ~BrowserBackend() override;
    BrowserBackend(const BrowserBackend&) = delete;
    BrowserBackend& operator=(const BrowserBackend&) = delete;

    void keepPace(Machine& machine) override;
    Nanos idleUntil(Machine& machine, Nanos until) override;
    void toneQueued(const QueuedTone& tone) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;
    void lineEditing(Machine& machine, bool editing) override;
    int filesChanged(Machine& machine) override;
    // A game runs from its first play tick until the menu is entered again: the page keeps the
    // screen awake meanwhile.
    void playTicked(Machine& machine, const PlayState& state) override;
    void menuEntered(Machine& machine) override;

    // A replay: the player's keys are let go unheard, and the recording's come in here instead,
    // each shown on the page by its name as it comes.
    void ignorePlayer() { ignoringPlayer_ = true; }
    void pressFromRecording(Machine& machine, const std::string& key);

    // A key pressed on the page's keyboard (page.js hands on every keydown): whether it is the
    // game's, so that the browser does nothing else with it.
    bool keyDown(std::string_view key, DomModifiers modifiers);

private:

    // The pacer's hooks. Its clock is the real one times the page's speed, so that the game
    // runs that much faster and the pacer knows nothing of it.
    Nanos realNow() override;
    bool waitUntil(Nanos until) override;
    void takeEvents() override;
    bool changeWaiting() override;
    bool keyReadSinceShown() override;
    bool keysWaiting() override;
    void show() override;
    Nanos refreshPeriod() override;

    void start(Machine& machine);
    // Whether the program still starts up behind the blank page it shows first: it then runs as
    // fast as it can, since nobody can see its pace.
    bool startingUp();
    // Hands the page back to the browser for a moment when the game has kept it long enough.
    void yieldIfLong();
    void takeInput();
    void present();

    const int speed_;
    Machine* machine_ = nullptr;
    Pacer pacer_{*this};
    bool started_ = false;
    bool startedUp_ = false;
    std::uint64_t changesAtMode_ = 0;
    bool modeSeen_ = false;
    double lastYield_ = 0;
    std::vector<std::string> pending_;  // keys that came outside a pace
    bool ignoringPlayer_ = false;
    bool gameRuns_ = false;
    bool storageOpen_ = false;
    PadInput pads_;

    bool shownOnce_ = false;
    std::uint64_t presentedChanges_ = 0;
    std::uint64_t takenAtShown_ = 0;
    int shownPage_ = -1;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    media::Area view_;
    media::PageScaler scaler_;
    // The view, as the canvas's RGBA bytes (an array, which is cleared by one memset even where
    // the build optimizes for size).
    std::unique_ptr<std::uint32_t[]> pixels_;

    bool tonesBefore_ = false;
    Nanos tonesEnd_ = 0;                // modeled end of the last tone queued
};

}  // namespace platform::web
