// The browser backend: keeps the game in step with real time by sleeping (the game's blocking
// flow runs under ASYNCIFY, so a sleep hands the page back to the browser), brings the keyboard,
// the touch buttons and the name field into the keyboard buffer, draws the visible page on the
// canvas, hands the tones to WebAudio, keeps the score file in the browser's storage and tells
// the page when the program has ended. Made by runInBrowser; the page's side is page.js.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/media/page_scaler.h"
#include "platform/media/view_geometry.h"
#include "platform/web/page_options.h"

namespace platform::web {

class BrowserBackend final : public Backend {
public:
    // Modeled time between two readings of the real clock.
    static constexpr Nanos CheckEvery = 250'000;
    // The game sleeps only when this far ahead (ms): browsers hold a timer that follows timers
    // to at least 4 ms, so shorter sleeps would only oversleep.
    static constexpr double SleepFromMs = 10;
    // While nothing has moved for StillAfter, each sleep lasts RelaxedLagMs longer; a key ends
    // any sleep at once, so nobody can see it.
    static constexpr Nanos StillAfter = 250'000'000;
    static constexpr double RelaxedLagMs = 100;
    // A lag beyond this (a background tab, a busy machine) is forgotten rather than raced.
    static constexpr double ForgetLagMs = 100;
    // However busy the game, the page gets the browser back this often (ms), so that it never
    // seems to hang.
    static constexpr double LongestBusyMs = 50;

    explicit BrowserBackend(const PageOptions& options);
    ~BrowserBackend() override;
    BrowserBackend(const BrowserBackend&) = delete;
    BrowserBackend& operator=(const BrowserBackend&) = delete;

    void keepPace(Machine& machine) override;
    void toneQueued(const QueuedTone& tone) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;
    void lineEditing(Machine& machine, bool editing) override;
    int filesChanged(Machine& machine) override;

private:
    static EM_BOOL onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);

    double dueAt(Nanos modeled) const;  // real milliseconds
    void anchor(Nanos modeled, double real);
    void takeInput();
    void present(double real);

    const int speed_;
    Machine* machine_ = nullptr;
    bool started_ = false;
    Nanos anchorModeled_ = 0;
    double anchorReal_ = 0;
    Nanos lastChecked_ = 0;
    double lastYield_ = 0;
    std::uint64_t paces_ = 0;          // keepPace calls: the same in the harness for the same keys
    std::vector<std::string> pending_;  // keys that came before the machine ran

    std::uint64_t lastChanges_ = 0;     // the visible page's change count, and when it last moved
    Nanos lastChangeAt_ = 0;
    std::uint64_t presentedChanges_ = 0;
    bool shownOnce_ = false;
    double nextPresent_ = 0;
    int shownPage_ = -1;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    media::Area view_;
    media::PageScaler scaler_;
    std::vector<std::uint32_t> pixels_;  // the view, as the canvas's RGBA bytes

    bool tonesBefore_ = false;
    Nanos tonesEnd_ = 0;                // modeled end of the last tone queued
};

}  // namespace platform::web
