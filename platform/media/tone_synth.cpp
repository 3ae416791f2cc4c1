#include "platform/media/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/machine/tone_queue.h"

namespace platform::media {

namespace {


// The correction that turns a naive step into a band-limited one (polynomial BLEP): t is the
// phase since the step, dt the phase advance per sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : rate_(sampleRate), gainStep_(static_cast<float>(static_cast<double>(NanosPerSecond) / (static_cast<double>(Ramp) * sampleRate))) {}

void ToneSynth::schedule(const QueuedTone& tone) {
    if (tone.steps <= 0) return;
    std::lock_guard lock(mutex_);
    const bool afterSilence = scheduledAny_ && tone.start > scheduledEnd_;
    const std::size_t needed = afterSilence ? 2 : 1;
    if (size_ + needed <= Capacity) {
        if (afterSilence) ring_[(head_ + size_++) % Capacity] = {0, tone.start - scheduledEnd_};
        ring_[(head_ + size_++) % Capacity] = {tone.frequency, tone.steps * ToneQueue::StepNanos};
    }
    scheduledAny_ = true;
    scheduledEnd_ = tone.start + tone.steps * ToneQueue::StepNanos;
}

bool ToneSynth::silent() {
    std::lock_guard lock(mutex_);
    return !running_ && size_ == 0 && gain_ == 0;
}

bool ToneSynth::popSegment(Segment& segment) {
    if (size_ == 0) return false;
    segment = ring_[head_];
    head_ = (head_ + 1) % Capacity;
    --size_;
    return true;
}

float ToneSynth::wave() const {
    const double dt = frequency_ / rate_;
    if (dt <= 0 || dt >= 0.5) return 0.0f;  // nothing to hear, nothing that could be played
    if (dt >= 0.25) {
        // Every harmonic of the square lies beyond the limit: only its fundamental is left.
        return static_cast<float>(4.0 / std::numbers::pi * std::sin(2.0 * std::numbers::pi * phase_));
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += polyBlep(phase_, dt);
    v -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
    return static_cast<float>(v);
}

void ToneSynth::render(float* out, std::size_t count) {
    std::lock_guard lock(mutex_);
    if (!running_ && size_ == 0 && gain_ == 0) {
        std::fill(out, out + count, 0.0f);  // silence, the usual case
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!running_) {
            // Sound starts from silence: rests before the first tone mean nothing now, and the
            // run begins LeadIn late so that the tones behind it are sure to be here in time.
            Segment rest;
            while (size_ > 0 && ring_[head_].frequency == 0) popSegment(rest);
            if (size_ > 0) {
                running_ = true;
                sounding_ = false;
                remaining_ = LeadIn * rate_;
            }
        }

        const float target = running_ && sounding_ ? 1.0f : 0.0f;
        if (gain_ < target) gain_ = std::min(target, gain_ + gainStep_);
        else if (gain_ > target) gain_ = std::max(target, gain_ - gainStep_);

        out[i] = gain_ > 0 ? wave() * gain_ * Level : 0.0f;
        phase_ += frequency_ / rate_;
        phase_ -= std::floor(phase_);

        if (!running_) continue;
        remaining_ -= NanosPerSecond;
        // Segments follow on with the fraction of a sample carried over, so the steps keep
        // their exact rate however long the run.
        while (remaining_ <= 0) {
            Segment next;
            if (!popSegment(next)) {
                running_ = false;  // the queue ran dry: fade out into silence
                break;
            }
            sounding_ = next.frequency > 0;
            if (sounding_) frequency_ = next.frequency;
            remaining_ += next.length * rate_;
        }
    }
}

}  // namespace platform::media
