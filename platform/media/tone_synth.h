// The speaker's sound: the tones that the machine's queue says are sounding, played as a
// band-limited square wave at the exact step rate, back to back, with the oscillator's phase
// kept from tone to tone. When sound starts from silence it begins LeadIn behind, so that the
// game thread's scheduling jitter never opens a gap. A backend's audio feeds it
// from the game thread and renders it from the audio thread; no SDL here, so tests render it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/machine/backend.h"

namespace platform::media {

class ToneSynth {
public:
    static constexpr float Level = 0.25f;               // about -12 dB of full scale
    static constexpr Nanos LeadIn = 40'000'000;          // behind the game when sound starts
    static constexpr Nanos Ramp = 1'500'000;             // fade in from silence, out into it
    static constexpr std::size_t Capacity = 4096;        // segments waiting to sound

    explicit ToneSynth(int sampleRate);

    // Game thread: a tone from the machine's queue. A modeled silence before it is kept as a
    // rest when the sound is still running; otherwise the tone starts a new run.
    void schedule(const QueuedTone& tone);

    // Audio thread: the next `count` samples, mono, in [-1, 1].
    void render(float* out, std::size_t count);

    // Any thread: nothing waits to sound and the last tone has faded out.
    bool silent();

private:
    struct Segment {
        int frequency = 0;  // 0: a rest between tones
        Nanos length = 0;
    };

    bool popSegment(Segment& segment);
    float wave() const;

    const int rate_;
    const float gainStep_;

    std::mutex mutex_;
    // Game thread's view of the modeled queue.
    bool scheduledAny_ = false;
    Nanos scheduledEnd_ = 0;
    // Waiting segments, a ring shared by both threads under mutex_.
    std::array<Segment, Capacity> ring_{};
    std::size_t head_ = 0, size_ = 0;
    // Audio thread's oscillator.
    bool running_ = false;
    bool sounding_ = false;        // the current segment is a tone (not a rest or the lead-in)
    std::int64_t remaining_ = 0;   // time left in the current segment, in nanoseconds × rate
    double frequency_ = 0;
    double phase_ = 0;             // 0 to 1, kept across tones
    float gain_ = 0;
};

}  // namespace platform::media
