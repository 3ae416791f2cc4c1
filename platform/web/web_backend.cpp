#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/machine/machine.h"
#include "platform/machine/tone_queue.h"
#include "platform/machine/typed_keys.h"
#include "platform/script/key_names.h"
#include "platform/web/dom_keys.h"

namespace platform::web {

namespace {

// The page's side (page.js) does the browser's work; these are its doors.
EM_JS(int, pageCanvasSize, (), { return Module.lullawayPage.canvasSize(); });
EM_JS(int, pageResized, (), { return Module.lullawayPage.resized(); });
EM_JS(void, pageBlank, (), { Module.lullawayPage.blank(); });
EM_JS(void, pageDraw, (const void* pixels, int width, int height, int viewX, int viewY, int x, int y, int w, int h), {
    Module.lullawayPage.draw(pixels, width, height, viewX, viewY, x, y, w, h);
});
EM_JS(void, pageShown, (double modeledNs, int page, int viewX, int viewY, int viewW, int viewH), {
    Module.lullawayPage.shown(modeledNs, page, viewX, viewY, viewW, viewH);
});
EM_JS(int, pageInputWaiting, (), { return Module.lullawayPage.inputWaiting(); });
EM_JS(int, pageNextInput, (char* buffer, int size), { return Module.lullawayPage.nextInput(buffer, size); });
EM_JS(void, pageKeyPressed, (double modeledNs, const char* key, int length), {
    Module.lullawayPage.keyPressed(modeledNs, key, length);
});
EM_JS(void, pageReplayKey, (const char* name), { Module.lullawayPage.replayKey(UTF8ToString(name)); });
EM_JS(void, pageTone, (int frequency, double seconds, double gap), { Module.lullawayPage.tone(frequency, seconds, gap); });
EM_JS(void, pageLineEditing, (int editing), { Module.lullawayPage.lineEditing(!!editing); });
EM_JS(void, pageToggleFullScreen, (), { Module.lullawayPage.toggleFullScreen(); });
EM_JS(void, pageWake, (), { Module.lullawayPage.wake(); });
EM_JS(void, pageEnded, (int status), { Module.lullawayPage.ended(status); });
EM_JS(void, pageGameRuns, (int runs), { Module.lullawayPage.gameRuns(!!runs); });
// From now on each keydown's key is written to `text` and handed to lullawayKeyDown; none when
// `text` is null.
EM_JS(void, pageListenForKeys, (char* text, int size), { Module.lullawayPage.listenForKeys(text, size); });
// Resolves to 1 when input ended the sleep, 0 when its time was up; a negative time sleeps
// until input comes.
EM_ASYNC_JS(int, pageSleep, (double ms), { return await Module.lullawayPage.sleep(ms); });
EM_JS(int, pageStorageOpen, (), { return Module.lullawayPage.storageOpen(); });
EM_ASYNC_JS(void, pageWaitForStorage, (), { await Module.lullawayPage.waitForStorage(); });
// Resolves to 0 once the files are in the browser's storage, 1 when it is full, 2 on any failure.
EM_ASYNC_JS(int, pagePersist, (), { return await Module.lullawayPage.persist(); });

// The backend that page.js hands the keyboard's keys to, and where it writes each key's name.
BrowserBackend* keyboardOwner = nullptr;
char keyText[64];

void listenForKeys(BrowserBackend* backend) {
    keyboardOwner = backend;
    pageListenForKeys(backend != nullptr ? keyText : nullptr, sizeof keyText);
}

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
    listenForKeys(this);
}

BrowserBackend::~BrowserBackend() {
    if (keyboardOwner == this) listenForKeys(nullptr);
}

bool BrowserBackend::keyDown(std::string_view key, DomModifiers modifiers) {
    const DomKeyMeaning meaning = meaningOfDomKey(key, modifiers);
    if (meaning.toggleFullScreen) pageToggleFullScreen();
    for (const std::string& name : meaning.keys) pending_.push_back(name);
    if (!meaning.keys.empty()) pageWake();
    return meaning.taken;
}

Nanos BrowserBackend::realNow() { return static_cast<Nanos>(emscripten_get_now() * 1e6) * speed_; }

Nanos BrowserBackend::refreshPeriod() { return static_cast<Nanos>(RefreshMs * 1e6) * speed_; }

void BrowserBackend::start(Machine& machine) {
    started_ = true;
    lastYield_ = emscripten_get_now();
    machine_ = &machine;
}

bool BrowserBackend::startingUp() {
    if (startedUp_) return false;
    const Screen& screen = machine_->screen();
    if (screen.modeEntered() && !modeSeen_) {
        modeSeen_ = true;
        changesAtMode_ = screen.visibleChanges();
    }
    if (!modeSeen_ || screen.visibleChanges() == changesAtMode_) return true;
    // The first picture: from here on the game keeps to real time.
    startedUp_ = true;
    pacer_.anchor(machine_->now(), realNow());
    return false;
}

void BrowserBackend::yieldIfLong() {
    if (emscripten_get_now() - lastYield_ < LongestBusyMs) return;
    pageSleep(0);
    lastYield_ = emscripten_get_now();
}

void BrowserBackend::keepPace(Machine& machine) {
    if (!started_) start(machine);
    machine_ = &machine;
    if (startingUp()) {
        yieldIfLong();
        takeInput();
        return;
    }
    const Machine::Spent spent = machine.spentOn();
    pacer_.keepPace(machine.now(), spent == Machine::Spent::KeyPoll   ? Pacer::Next::KeyRead
                                   : spent == Machine::Spent::ClockWait ? Pacer::Next::ClockTick
                                                                        : Pacer::Next::Work);
}

Nanos BrowserBackend::idleUntil(Machine& machine, Nanos until) {
    if (!started_) start(machine);
    machine_ = &machine;
    if (startingUp()) return machine.now();
    return pacer_.idle(machine.now(), until);
}

bool BrowserBackend::waitUntil(Nanos until) {
    // A held gamepad direction repeats on time: the wait ends for its repeat as for input.
    bool repeatDue = false;
    if (const std::optional<Nanos> repeat = pads_.nextRepeat(); repeat && *repeat < until) {
        until = *repeat;
        repeatDue = true;
    }
    if (!pending_.empty() || pageInputWaiting()) return true;
    const Nanos now = realNow();
    if (until != Never && until <= now) return repeatDue;
    // Rounded up to whole milliseconds: the sleep ends at its moment or just after.
    const double ms = until == Never ? -1 : static_cast<double>((until - now) / speed_ + 999'999) / 1e6;
    const bool woken = pageSleep(ms) != 0;
    lastYield_ = emscripten_get_now();
    return woken || repeatDue;
}

void BrowserBackend::takeEvents() {
    yieldIfLong();
    takeInput();
}

// Keys from the keyboard, the touch buttons, the name field and the gamepads go into the buffer
// now, at this modeled moment, and each is noted with it, so that a test can replay them exactly.
void BrowserBackend::takeInput() {
    char buffer[96];
    const Nanos real = realNow();
    for (int length; (length = pageNextInput(buffer, sizeof buffer)) > 0;) {
        const std::string_view input(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer - 1)));
        // "k" and a key event's name (a touch button, Enter in the name field), "t" and typed
        // text, or "p" and a gamepad's state.
        if (input[0] == 'k') {
            for (const std::string& key : meaningOfDomKey(input.substr(1)).keys) pending_.push_back(key);
        } else if (input[0] == 't') {
            for (const std::string& key : keysFromText(input.substr(1))) pending_.push_back(key);
        } else if (input[0] == 'p') {
            for (std::string& key : pads_.take(input.substr(1), real)) pending_.push_back(std::move(key));
        }
    }
    for (std::string& key : pads_.repeats(real)) pending_.push_back(std::move(key));
    if (ignoringPlayer_) pending_.clear();
    // Nothing reads the score file before a key, so the storage is waited for only now.
    if (!pending_.empty() && !storageOpen_) {
        if (pageStorageOpen() == 0) pageWaitForStorage();
        storageOpen_ = true;
    }
    for (const std::string& key : pending_) {
        // A full buffer drops the key, as a PC's does.
        machine_->keys().press(key);
        pageKeyPressed(static_cast<double>(machine_->now()), key.data(), static_cast<int>(key.size()));
    }
    pending_.clear();
}

void BrowserBackend::pressFromRecording(Machine& machine, const std::string& key) {
    machine.keys().press(key);
    const std::string name = script::nameForKey(key).value_or("?");
    pageKeyPressed(static_cast<double>(machine.now()), key.data(), static_cast<int>(key.size()));
    pageReplayKey(name.c_str());
}

bool BrowserBackend::changeWaiting() {
    const Screen& screen = machine_->screen();
    if (!screen.modeEntered()) return false;
    return !shownOnce_ || screen.visibleChanges() != presentedChanges_ || pageResized() != 0;
}

bool BrowserBackend::keyReadSinceShown() { return machine_->keys().taken() != takenAtShown_; }

bool BrowserBackend::keysWaiting() { return machine_->keys().size() != 0; }

void BrowserBackend::show() { present(); }

// Only the few rectangles written since the last frame go onto the canvas; the browser shows
// them when the game next sleeps.
void BrowserBackend::present() {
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
        pixels_ = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(view_.w) * view_.h);
        pageBlank();
        whole = true;
    }
    const int visible = screen.visiblePage();
    const DirtyArea changed = screen.takeDirtyArea(visible);
    if (visible != shownPage_) {
        shownPage_ = visible;
        whole = true;
    }
    const auto put = [this, &screen, visible](const PixelRect& rect) {
        const media::Area drawn = scaler_.draw(screen.page(visible), rect, pixels_.get(), view_.w);
        if (drawn.w > 0 && drawn.h > 0)
            pageDraw(pixels_.get(), view_.w, view_.h, view_.x, view_.y, drawn.x, drawn.y, drawn.w, drawn.h);
    };
    if (whole) put({0, 0, ScreenWidth - 1, ScreenHeight - 1});
    else
        for (const PixelRect& rect : changed) put(rect);

    shownOnce_ = true;
    presentedChanges_ = screen.visibleChanges();
    takenAtShown_ = machine_->keys().taken();
    pageShown(static_cast<double>(machine_->now()), visible, view_.x, view_.y, view_.w, view_.h);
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
    pacer_.showAtOnce();  // the report is shown at once
}

void BrowserBackend::programEnded(Machine& machine, int status) {
    machine_ = &machine;
    if (machine.screen().modeEntered()) present();
    if (keyboardOwner == this) listenForKeys(nullptr);
    pageEnded(status);
}

void BrowserBackend::lineEditing(Machine&, bool editing) { pageLineEditing(editing ? 1 : 0); }

void BrowserBackend::playTicked(Machine&, const PlayState&) {
    if (gameRuns_) return;
    gameRuns_ = true;
    pageGameRuns(1);
}

void BrowserBackend::menuEntered(Machine&) {
    if (!gameRuns_) return;
    gameRuns_ = false;
    pageGameRuns(0);
}

int BrowserBackend::filesChanged(Machine&) {
    switch (pagePersist()) {
    case 0: return 0;
    case 1: return ENOSPC;
    default: return EIO;
    }
}

}  // namespace platform::web

// page.js's keydown handler: the key's name is in keyText; `modifiers` has Ctrl as 1, Alt as 2
// and Meta as 4. Returns 1 when the game takes the key.
extern "C" EMSCRIPTEN_KEEPALIVE int lullawayKeyDown(int modifiers) {
    using platform::web::keyboardOwner;
    if (keyboardOwner == nullptr) return 0;
    platform::web::keyText[sizeof platform::web::keyText - 1] = '\0';
    return keyboardOwner->keyDown(platform::web::keyText, {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0}) ? 1 : 0;
}
