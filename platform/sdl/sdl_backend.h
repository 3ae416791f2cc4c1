// The window backend: keeps the game in step with real time, brings the window's key events
// into the keyboard buffer, presents the visible page at most once per display refresh (at once
// after a key), blocks on the window's events while the game waits for a key, plays the queued
// tones and ends the program when the window is closed. Made by runInWindow.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/realtime/pacer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/realtime/screenshot_files.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/window.h"

namespace platform::sdl {

// The status of a program that SIGINT ended, as a shell reports it (128 + 2).
inline constexpr int InterruptedStatus = 130;

class WindowBackend final : public Backend, private realtime::Pacer::Hooks {
public:
    // Starts SDL and opens the window; throws std::runtime_error when there is no display.
    explicit WindowBackend(const WindowOptions& options);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    void keepPace(Machine& machine) override;
    Nanos idleUntil(Machine& machine, Nanos until) override;
    void toneQueued(const QueuedTone& tone) override;
    void fatalShown(Machine& machine, std::string_view message) override;
    void programEnded(Machine& machine, int status) override;

    // A new machine is to run in the window (the next round for a board): its modeled time
    // starts again, so the pacer anchors afresh at its first pace, its page is shown whatever it
    // holds, and the sound starts again from silence.
    void startRun();

private:
    // The pacer's hooks.
    Nanos realNow() override;
    bool waitUntil(Nanos until) override;
    void takeEvents() override;
    bool changeWaiting() override;
    bool keyReadSinceShown() override;
    bool keysWaiting() override;
    void show() override;
    Nanos refreshPeriod() override;

    void start(Machine& machine);
    void handle(const SDL_Event& event);
    void press(const std::vector<std::string>& keys);

    const WindowOptions options_;
    realtime::Screenshots screenshots_{options_.screenshotDir};
    Machine* machine_ = nullptr;
    std::unique_ptr<Video> video_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Gamepads> gamepads_;
    realtime::Pacer pacer_{*this};
    bool started_ = false;
    bool shownOnce_ = false;
    bool blockingWaits_ = false;        // the video driver can sleep until an event comes
    std::uint64_t presentedChanges_ = 0;
    std::uint64_t takenAtShown_ = 0;    // keys the game had read by the last present
    std::uint64_t tracedChanges_ = 0;
};

}  // namespace platform::sdl
