#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/machine/machine.h"
#include "platform/machine/tone_queue.h"
#include "platform/sdl/interrupt.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/trace.h"
#include "platform/sdl/x11_desktop.h"

namespace platform::sdl {

namespace {

// The longest single wait on the window's events: SDL does its own periodic work (the screen
// saver's heartbeat) when it looks at them.
constexpr Nanos LongestWait = 10'000'000'000;
// Without a display server to wait on (the dummy and off-screen drivers), or with a gamepad
// that SDL must poll, the window is looked at in slices of this length instead.
constexpr Nanos WaitSlice = 50'000'000;
constexpr Nanos GamepadSlice = 10'000'000;

// Video drivers whose SDL_WaitEventTimeout sleeps on the display connection until an event
// comes; with the others SDL would poll every millisecond.
bool waitsOnEvents(const char* driver) {
    for (const char* blocking : {"x11", "wayland", "windows", "cocoa"}) {
        if (std::strcmp(driver, blocking) == 0) return true;
    }
    return false;
}

}  // namespace

WindowBackend::WindowBackend(const WindowOptions& options) : options_(options) {
    SDL_SetHint(SDL_HINT_APP_NAME, "Lullaway");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
    // With no display at all SDL falls back on a driver that shows nothing; a game nobody can
    // see or close would run for ever, so that is only taken when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && (asked == nullptr || *asked == 0)) {
        SDL_Quit();
        throw std::runtime_error("no display to open the window on");
    }
    interrupt::watch();  // SDL has its handler for SIGINT by now
    try {
        video_ = std::make_unique<Video>(options_.scale, options_.fullScreen);
    } catch (const std::runtime_error&) {
        SDL_Quit();
        throw;
    }
    gamepads_ = std::make_unique<Gamepads>(desktopTypematic(video_->window()).value_or(realtime::DefaultTypematic));
    blockingWaits_ = waitsOnEvents(driver);
    SDL_StartTextInput();
    trace::start();
}

WindowBackend::~WindowBackend() {
    gamepads_.reset();
    audio_.reset();
    video_.reset();
    SDL_Quit();
}

Nanos WindowBackend::realNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool WindowBackend::waitUntil(Nanos until) {
    // A held gamepad direction repeats on time: the wait ends for its repeat as for an event.
    bool repeatDue = false;
    if (const std::optional<Nanos> repeat = gamepads_ ? gamepads_->nextRepeat() : std::nullopt; repeat && *repeat < until) {
        until = *repeat;
        repeatDue = true;
    }
    const Nanos real = realNow();
    if (until <= real) return repeatDue;
    const Nanos span = std::min(until - real, LongestWait);
    const bool gamepads = SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0;
    if (blockingWaits_ && !gamepads) {
        // Rounded up to whole milliseconds: the wait ends at its moment or just after.
        const int millis = static_cast<int>((span + NanosPerMilli - 1) / NanosPerMilli);
        return SDL_WaitEventTimeout(nullptr, millis) == 1 || (repeatDue && span == until - real);
    }
    const Nanos slice = gamepads ? GamepadSlice : WaitSlice;
    const Nanos end = real + span;
    for (Nanos left = span; left > 0; left = end - realNow()) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(left, slice)));
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 || trace::spacesWaiting()) return true;
    }
    return repeatDue && span == until - real;
}

void WindowBackend::start(Machine& machine) {
    started_ = true;
    pacer_.anchor(machine.now(), realNow());
}

void WindowBackend::startRun() {
    started_ = false;
    presentedChanges_ = ~std::uint64_t{0};
    takenAtShown_ = 0;
    if (audio_) {
        audio_.reset();
        audio_ = std::make_unique<Audio>();
    }
}

void WindowBackend::keepPace(Machine& machine) {
    machine_ = &machine;
    if (!started_) start(machine);
    if (const std::uint64_t changes = machine.screen().visibleChanges(); changes != tracedChanges_) {
        tracedChanges_ = changes;
        trace::pageChanged(machine.now(), changes);
    }
    const Machine::Spent spent = machine.spentOn();
    pacer_.keepPace(machine.now(), spent == Machine::Spent::KeyPoll   ? realtime::Pacer::Next::KeyRead
                                   : spent == Machine::Spent::ClockWait ? realtime::Pacer::Next::ClockTick
                                                                        : realtime::Pacer::Next::Work);
}

Nanos WindowBackend::idleUntil(Machine& machine, Nanos until) {
    machine_ = &machine;
    if (!started_) start(machine);
    return pacer_.idle(machine.now(), until);
}

void WindowBackend::takeEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (gamepads_) press(gamepads_->repeats(realNow()));
    for (int n = trace::takeSignalledSpaces(); n > 0; --n) {
        trace::keyPressed(realNow());
        machine_->keys().press(" ");
    }
}

bool WindowBackend::changeWaiting() {
    if (!video_) return false;
    const Screen& screen = machine_->screen();
    if (!screen.modeEntered()) return false;
    return !shownOnce_ || screen.visibleChanges() != presentedChanges_ || video_->needsRedraw();
}

bool WindowBackend::keyReadSinceShown() { return machine_->keys().taken() != takenAtShown_; }

bool WindowBackend::keysWaiting() { return machine_->keys().size() != 0; }

Nanos WindowBackend::refreshPeriod() { return video_ ? video_->refreshPeriod() : 16'666'667; }

void WindowBackend::show() {
    Screen& screen = machine_->screen();
    video_->present(screen);
    presentedChanges_ = screen.visibleChanges();
    takenAtShown_ = machine_->keys().taken();
    if (!shownOnce_) {
        shownOnce_ = true;
        trace::firstFrame();
        // The sound device can take a while to open; the first frame is not kept waiting for it.
        // Muted, none is opened: the tones still pace the game, on the machine's own queue.
        if (!options_.mute) audio_ = std::make_unique<Audio>();
    }
    trace::presented(realNow(), presentedChanges_);
}

void WindowBackend::press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) machine_->keys().press(key);
}

void WindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:  // the window's close and SIGTERM end as endProgram does; Ctrl+C as a signal does
        machine_->close(interrupt::came() ? InterruptedStatus : 0);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) machine_->close();
        if (video_) video_->windowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        trace::keyPressed(realNow());
        if (togglesFullScreen(event.key.keysym.sym, event.key.keysym.mod)) {
            if (!event.key.repeat && video_) video_->toggleFullScreen();
        } else if (takesScreenshot(event.key.keysym.sym)) {
            Screen& screen = machine_->screen();
            if (!event.key.repeat && screen.modeEntered()) screenshots_.take(screen.page(screen.visiblePage()));
        } else if (std::string key = keyFromKeyDown(event.key.keysym.sym, event.key.keysym.mod); !key.empty()) {
            machine_->keys().press(key);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        if (gamepads_) press(gamepads_->handle(event, realNow()));
        break;
    case SDL_TEXTINPUT:
        for (const std::string& key : keysFromText(event.text.text)) machine_->keys().press(key);
        break;
    default:
        break;
    }
}

void WindowBackend::toneQueued(const QueuedTone& tone) {
    trace::toneQueued();
    if (audio_) audio_->schedule(tone, pacer_.dueAt(tone.start + tone.steps * ToneQueue::StepNanos));
}

void WindowBackend::fatalShown(Machine&, std::string_view) {
    pacer_.showAtOnce();  // the report is shown at once
}

void WindowBackend::programEnded(Machine&, int) {
    // The sound stops and the window closes now; SDL itself is shut down with the backend.
    audio_.reset();
    SDL_StopTextInput();
    video_.reset();
}

}  // namespace platform::sdl
