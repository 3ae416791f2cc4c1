#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/machine/machine.h"
#include "platform/machine/tone_queue.h"
#include "platform/machine/typed_keys.h"
#include "platform/web/dom_keys.h"

namespace platform::web {

namespace {

// The page's side (page.js) does the browser's work; these are its doors.
EM_JS(int, pageCanvasSize, (), { return Module.lullawayPage.canvasSize(); });
EM_JS(void, pageBlank, (), { Module.lullawayPage.blank(); });
EM_JS(void, pageDraw, (const void* pixels, int width, int height, int viewX, int viewY, int x, int y, int w, int h), {
    Module.lullawayPage.draw(pixels, width, height, viewX, viewY, x, y, w, h);
});
EM_JS(void, pageShown, (double pace, double modeledMs, int viewX, int viewY, int viewW, int viewH), {
    Module.lullawayPage.shown(pace, modeledMs, viewX, viewY, viewW, viewH);
});
EM_JS(int, pageNextInput, (char* buffer, int size), { return Module.lullawayPage.nextInput(buffer, size); });
EM_JS(void, pageKeyPressed, (double pace, const char* key, int length), {
    Module.lullawayPage.keyPressed(pace, key, length);
});
EM_JS(void, pageTone, (int frequency, double seconds, double gap), { Module.lullawayPage.tone(frequency, seconds, gap); });
EM_JS(void, pageLineEditing, (int editing), { Module.lullawayPage.lineEditing(!!editing); });
EM_JS(void, pageToggleFullScreen, (), { Module.lullawayPage.toggleFullScreen(); });
EM_JS(void, pageWake, (), { Module.lullawayPage.wake(); });
EM_JS(void, pageEnded, (int status), { Module.lullawayPage.ended(status); });
// Resolves to 1 when a key or a tap ended the sleep, 0 when its time was up.
EM_ASYNC_JS(int, pageSleep, (double ms), { return await Module.lullawayPage.sleep(ms); });
// Resolves to 0 once the files are in the browser's storage, 1 when it is full, 2 on any failure.
EM_ASYNC_JS(int, pagePersist, (), { return await Module.lullawayPage.persist(); });

// The EGA colours as the canvas's bytes R, G, B, A: little-endian 0xAABBGGRR words.
std::array<std::uint32_t, 16> canvasPalette() {
    std::array<std::uint32_t, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t rgb = egaPalette[i];
        palette[i] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    return palette;
}

}  // namespace

BrowserBackend::BrowserBackend(const PageOptions& options)
    : speed_(std::max(1, options.speed)), scaler_(canvasPalette(), 0xFF000000u) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &BrowserBackend::onKeyDown);
}

BrowserBackend::~BrowserBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
}

double BrowserBackend::dueAt(Nanos modeled) const {
    return anchorReal_ + static_cast<double>(modeled - anchorModeled_) / 1e6 / speed_;
}

void BrowserBackend::anchor(Nanos modeled, double real) {
    anchorModeled_ = modeled;
    anchorReal_ = real;
}

EM_BOOL BrowserBackend::onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<BrowserBackend*>(self);
    const DomKeyMeaning meaning = meaningOfDomKey(event->key, {event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0});
    if (meaning.toggleFullScreen) pageToggleFullScreen();
    for (const std::string& key : meaning.keys) backend->pending_.push_back(key);
    if (!meaning.keys.empty()) pageWake();
    return meaning.taken ? EM_TRUE : EM_FALSE;
}

// Keys from the keyboard, the touch buttons and the name field go into the buffer now, at
// this pace, and each is noted with its pace, so that a test can replay them exactly.
void BrowserBackend::takeInput() {
    char buffer[64];
    for (int length; (length = pageNextInput(buffer, sizeof buffer)) > 0;) {
        const std::string_view input(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer)));
        // "k" and a key event's name (a touch button, Enter in the name field), or "t" and typed text.
        if (input[0] == 'k') {
            for (const std::string& key : meaningOfDomKey(input.substr(1)).keys) pending_.push_back(key);
        } else if (input[0] == 't') {
            for (const std::string& key : keysFromText(input.substr(1))) pending_.push_back(key);
        }
    }
    for (const std::string& key : pending_) {
        // A full buffer drops the key, as a PC's does.
        machine_->keys().press(key);
        pageKeyPressed(static_cast<double>(paces_), key.data(), static_cast<int>(key.size()));
    }
    pending_.clear();
}

void BrowserBackend::keepPace(Machine& machine) {
    machine_ = &machine;
    ++paces_;
    const Nanos now = machine.now();
    const std::uint64_t changes = machine.screen().visibleChanges();
    if (changes != lastChanges_) {
        lastChanges_ = changes;
        lastChangeAt_ = now;
    }
    if (!started_) {
        started_ = true;
        lastYield_ = emscripten_get_now();
        anchor(now, lastYield_);
    } else if (now >= lastChecked_ && now - lastChecked_ < CheckEvery) {
        return;
    }
    lastChecked_ = now;

    double real = emscripten_get_now();
    if (real - dueAt(now) > ForgetLagMs) anchor(now, real);
    takeInput();
    const double ahead = dueAt(now) - real;
    if (ahead < SleepFromMs && real - lastYield_ < LongestBusyMs) {
        if (real >= nextPresent_) present(real);
        return;
    }

    // Only what is drawn before a sleep reaches the screen: the browser shows the canvas while
    // the game sleeps.
    // Not while tones sound: the sound's lead-in is shorter than the relaxed lag.
    const bool still = now - lastChangeAt_ > StillAfter && now > tonesEnd_;
    const double wake = dueAt(now) + (still ? RelaxedLagMs : 0);
    present(real);
    const bool woken = pageSleep(std::max(0.0, wake - real)) != 0;
    real = emscripten_get_now();
    lastYield_ = real;
    // A key on a still screen: the lag that the relaxed sleep allowed is forgotten, so that the
    // game answers it at once.
    if (woken && still && dueAt(now) < real) anchor(now, real);
    takeInput();
}

void BrowserBackend::present(double real) {
    Screen& screen = machine_->screen();
    if (!screen.modeEntered()) return;

    const int size = pageCanvasSize();
    const int width = size >> 16, height = size & 0xFFFF;
    bool whole = false;
    if (width != canvasWidth_ || height != canvasHeight_) {
        canvasWidth_ = width;
        canvasHeight_ = height;
        view_ = media::letterbox(width, height);
        scaler_.resize(view_.w, view_.h);
        pixels_.assign(static_cast<std::size_t>(view_.w) * view_.h, 0);
        pageBlank();
        whole = true;
    }
    const std::uint64_t changes = screen.visibleChanges();
    if (!whole && shownOnce_ && changes == presentedChanges_) return;

    const int visible = screen.visiblePage();
    PixelRect changed = screen.takeDirty(visible);
    if (visible != shownPage_) {
        shownPage_ = visible;
        whole = true;
    }
    if (whole) changed = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
    const media::Area drawn = scaler_.draw(screen.page(visible), changed, pixels_.data(), view_.w);
    if (drawn.w > 0 && drawn.h > 0)
        pageDraw(pixels_.data(), view_.w, view_.h, view_.x, view_.y, drawn.x, drawn.y, drawn.w, drawn.h);

    shownOnce_ = true;
    presentedChanges_ = changes;
    nextPresent_ = real + 1000.0 / 60;
    pageShown(static_cast<double>(paces_), static_cast<double>(machine_->now()) / 1e6, view_.x, view_.y, view_.w, view_.h);
}

void BrowserBackend::toneQueued(const QueuedTone& tone) {
    // The gap of modeled silence since the last tone, so that WebAudio keeps the tones back to
    // back where the machine has them so; -1 for the first.
    const double gap = tonesBefore_ ? static_cast<double>(std::max<Nanos>(0, tone.start - tonesEnd_)) / 1e9 : -1;
    tonesBefore_ = true;
    tonesEnd_ = tone.start + tone.steps * ToneQueue::StepNanos;
    pageTone(tone.frequency, static_cast<double>(tone.steps * ToneQueue::StepNanos) / 1e9 / speed_,
             gap < 0 ? gap : gap / speed_);
}

void BrowserBackend::fatalShown(Machine&, std::string_view) {
    nextPresent_ = 0;  // the report is shown at once
}

void BrowserBackend::programEnded(Machine& machine, int status) {
    machine_ = &machine;
    present(emscripten_get_now());
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    pageEnded(status);
}

void BrowserBackend::lineEditing(Machine&, bool editing) { pageLineEditing(editing ? 1 : 0); }

int BrowserBackend::filesChanged(Machine&) {
    switch (pagePersist()) {
    case 0: return 0;
    case 1: return ENOSPC;
    default: return EIO;
    }
}

}  // namespace platform::web
