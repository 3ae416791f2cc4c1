#include "platform/sdl/sdl_backend.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/machine.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/trace.h"
#include "platform/sdl/x11_desktop.h"

namespace platform::sdl {

namespace {

// Events are fetched at most this often, and in every sleep slice that is at least this long:
// a close is seen at once and a key waits no longer than a slice before the game can read it.
constexpr Nanos PumpEvery = 4'000'000;
// When the visible page has not changed for this long, nothing moves and pacing relaxes; it is
// well above the play loop's tick, so play is always paced tightly.
constexpr Nanos StillAfter = 250'000'000;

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
    try {
        video_ = std::make_unique<Video>(options_.scale, options_.fullScreen);
    } catch (const std::runtime_error&) {
        SDL_Quit();
        throw;
    }
    gamepads_ = std::make_unique<Gamepads>(desktopTypematic(video_->window()).value_or(DefaultTypematic));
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

void WindowBackend::sleepFor(Nanos duration) { std::this_thread::sleep_for(std::chrono::nanoseconds(duration)); }

void WindowBackend::keepPace(Machine& machine) {
    machine_ = &machine;
    if (!started_) {
        started_ = true;
        pacer_.anchor(machine.now(), realNow());
    }
    const std::uint64_t changes = machine.screen().visibleChanges();
    if (changes != lastChanges_) {
        lastChanges_ = changes;
        lastChangeAt_ = machine.now();
    }
    pacer_.setRelaxed(machine.now() - lastChangeAt_ > StillAfter);
    pacer_.keepPace(machine.now());
}

Nanos WindowBackend::service(Nanos real) {
    if (real >= nextPump_) {
        nextPump_ = real + PumpEvery;
        pumpEvents();
        for (int n = trace::takeSignalledSpaces(); n > 0; --n) {
            trace::keyPressed(real);
            machine_->keys().press(" ");
        }
    }
    // Pumps need no wake-up of their own: every sleep slice ends here.
    const Nanos nothingDue = real + Pacer::LongestSlice;
    if (!video_) return nothingDue;
    Screen& screen = machine_->screen();
    if (!screen.modeEntered()) return nothingDue;

    const std::uint64_t changes = screen.visibleChanges();
    trace::visibleChanges(real, changes);
    if (shownOnce_ && changes == presentedChanges_ && !video_->needsRedraw()) return nothingDue;
    // The first page is shown the moment the mode is entered; after that at most once a refresh.
    if (shownOnce_ && real < nextPresent_) return nextPresent_;

    video_->present(screen);
    presentedChanges_ = changes;
    nextPresent_ = real + video_->refreshPeriod();
    if (!shownOnce_) {
        shownOnce_ = true;
        trace::firstFrame();
        // The sound device can take a while to open; the first frame is not kept waiting for it.
        // Muted, none is opened: the tones still pace the game, on the machine's own queue.
        if (!options_.mute) audio_ = std::make_unique<Audio>();
    }
    trace::presented(real, changes);
    return nothingDue;
}

void WindowBackend::pumpEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (gamepads_) press(gamepads_->repeats(realNow()));
}

void WindowBackend::press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) machine_->keys().press(key);
}

void WindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:  // the window's close, and SIGINT or SIGTERM: the same end as endProgram
        machine_->stop(0);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) machine_->stop(0);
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
    if (audio_) audio_->schedule(tone);
}

void WindowBackend::fatalShown(Machine&, std::string_view) {
    nextPresent_ = 0;  // the report is shown at once
}

void WindowBackend::programEnded(Machine&, int) {
    // The sound stops and the window closes now; SDL itself is shut down with the backend.
    audio_.reset();
    SDL_StopTextInput();
    video_.reset();
}

}  // namespace platform::sdl
