#include "platform/machine/tone_queue.h"

#include <algorithm>
#include <cmath>

namespace platform {

int ToneQueue::stepsFor(double duration) {
    const double u = std::nearbyint(22.0 * static_cast<float>(duration));  // ties to even
    if (!(u > 0)) return 0;
    const auto whole = static_cast<std::int64_t>(std::min(u, 1e6));
    return static_cast<int>(whole + whole / 2);
}

void ToneQueue::forgetFinished(Nanos now) {
    while (!tones_.empty() && tones_.front().end <= now) tones_.pop_front();
}

Nanos ToneQueue::readyAt(Nanos now) {
    forgetFinished(now);
    if (tones_.empty()) return now;
    // With tones T1..Tn still to finish, waiting ends when the last but one (or the only one)
    // is sounding its final step: then at most one tone waits behind it.
    const Tone& gate = tones_.size() >= 2 ? tones_[tones_.size() - 2] : tones_.back();
    return std::max(now, gate.end - StepNanos);
}

QueuedTone ToneQueue::push(int frequency, int steps, Nanos now) {
    forgetFinished(now);
    const Nanos start = std::max(now, end_);
    end_ = start + steps * StepNanos;
    tones_.push_back({start, end_});
    return QueuedTone{frequency, steps, start, now};
}

void ToneQueue::clear(Nanos now) {
    tones_.clear();
    end_ = now;
}

}  // namespace platform
