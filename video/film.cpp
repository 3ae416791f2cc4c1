#include "video/film.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::video {

namespace {

constexpr Nanos NothingDue = std::numeric_limits<Nanos>::max();
constexpr std::int64_t LeadInSamples = media::ToneSynth::LeadIn * SampleRate / NanosPerSecond;
static_assert(LeadInSamples * NanosPerSecond == media::ToneSynth::LeadIn * SampleRate);

// The sound sample at which modeled time t falls.
std::int64_t sampleAt(Nanos t) { return static_cast<std::int64_t>(static_cast<__int128>(t) * SampleRate / NanosPerSecond); }

// The rectangle of the page in which `a` and `b` differ; empty when they are the same.
PixelRect difference(const Page& a, const Page& b) {
    PixelRect changed;
    for (int y = 0; y < ScreenHeight; ++y) {
        const std::uint8_t* rowA = a.data() + y * ScreenWidth;
        const std::uint8_t* rowB = b.data() + y * ScreenWidth;
        if (std::memcmp(rowA, rowB, ScreenWidth) == 0) continue;
        int left = 0, right = ScreenWidth - 1;
        while (rowA[left] == rowB[left]) ++left;
        while (rowA[right] == rowB[right]) --right;
        changed.include(left, y);
        changed.include(right, y);
    }
    return changed;
}

}  // namespace

Nanos refreshAt(std::int64_t k) {
    return static_cast<Nanos>((static_cast<__int128>(k) * NanosPerSecond + FrameRate - 1) / FrameRate);
}

std::int64_t refreshesIn(Nanos length) {
    const std::int64_t before = static_cast<std::int64_t>((static_cast<__int128>(std::max<Nanos>(length, 0)) * FrameRate +
                                                           NanosPerSecond - 1) / NanosPerSecond);
    return std::max<std::int64_t>(1, before);
}

Film::Film(Encoder& encoder, int width, int height, Nanos length, std::function<void(Nanos)> progress)
    : encoder_(encoder), progress_(std::move(progress)), refreshes_(refreshesIn(length)), nextDue_(refreshAt(0)),
      scaler_(egaPalette), view_(static_cast<std::size_t>(width) * height, 0) {
    scaler_.resize(width, height);
}

void Film::takeDue(const Machine& machine) {
    const Screen& screen = machine.screen();
    while (next_ < refreshes_ && refreshAt(next_) <= machine.now()) {
        hold(screen);
        nextDue_ = refreshAt(++next_);
    }
    if (next_ >= refreshes_) nextDue_ = NothingDue;
    // No tone can be queued before now any more: the sound up to here can be rendered.
    renderSoundTo(std::min(sampleAt(machine.now()), handed_ * SamplesPerFrame + LeadInSamples));
}

void Film::toneQueued(const QueuedTone& tone) {
    // The synthesizer must stand at the tone's moment when it is given the tone: a tone that
    // starts from silence starts where it is.
    renderSoundTo(sampleAt(tone.queuedAt));
    synth_.schedule(tone);
}

void Film::ended(const Machine& machine, Nanos at) {
    const std::int64_t total = refreshesIn(at);
    if (heldAt_ >= 0 && heldAt_ < total) handOverHeld();
    heldAt_ = -1;
    const Screen& screen = machine.screen();
    while (handed_ < total) {
        next_ = handed_;
        hold(screen);
        handOverHeld();
    }
    // The video ends at the run's last moment, not at the end of its last refresh; a run that
    // ends where its only refresh begins shows that one whole.
    const Nanos end = at > refreshAt(total - 1) ? std::min(at, refreshAt(total)) : refreshAt(total);
    renderSoundTo(sampleAt(end) + LeadInSamples);
    encoder_.endsAt(end);
    next_ = refreshes_;
    nextDue_ = NothingDue;
}

void Film::hold(const Screen& screen) {
    if (heldAt_ >= 0) handOverHeld();
    if (!copied_ || screen.visibleChanges() != copiedAt_) {
        held_ = screen.page(screen.visiblePage());
        copiedAt_ = screen.visibleChanges();
        copied_ = true;
        heldIsNew_ = true;
    }
    heldAt_ = next_;
}

void Film::handOverHeld() {
    PixelRect changed;
    if (handed_ == 0) changed = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
    else if (heldIsNew_) changed = difference(shown_, held_);
    if (heldIsNew_) shown_ = held_;
    heldIsNew_ = false;
    const media::Area area = scaler_.draw(held_, changed, view_.data(), scaler_.width());
    heldAt_ = -1;
    encoder_.picture(view_.data(), area);
    ++handed_;
    if (progress_) progress_(refreshAt(handed_));
}

void Film::renderSoundTo(std::int64_t sample) {
    constexpr std::int64_t Chunk = 4800;
    while (rendered_ < sample) {
        const std::int64_t count = std::min(Chunk, sample - rendered_);
        sound_.resize(static_cast<std::size_t>(count));
        synth_.render(sound_.data(), sound_.size());
        // The first LeadIn of the synthesizer's sound comes before anything can sound.
        const std::int64_t skip = std::clamp<std::int64_t>(LeadInSamples - rendered_, 0, count);
        rendered_ += count;
        if (skip < count) encoder_.sound(sound_.data() + skip, static_cast<std::size_t>(count - skip));
    }
}

}  // namespace platform::video
