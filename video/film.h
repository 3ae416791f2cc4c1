// Films a replay: at each of the display's refreshes (60 a second of modeled time) it takes the
// visible page as the window shows it, through the window's page scaler, and it renders the
// tones with the window's synthesizer in step with the pictures, handing both to an encoder.
// It watches the run (headless/run_watcher.h); the video export (video_export.h) sets it up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/headless/run_watcher.h"
#include "platform/media/page_scaler.h"
#include "platform/media/tone_synth.h"
#include "platform/machine/screen.h"
#include "video/encoder.h"

namespace platform::video {

// The moment of refresh k: the first nanosecond at or after k / 60 s.
Nanos refreshAt(std::int64_t k);
// How many refreshes a run of `length` shows: those before its end, at least one.
std::int64_t refreshesIn(Nanos length);

class Film final : public headless::RunWatcher {
public:
    // Pictures of width × height for a run of at most `length` (the script's); `progress` is told
    // how far the film has got, in modeled time, after each picture.
    Film(Encoder& encoder, int width, int height, Nanos length, std::function<void(Nanos)> progress = {});

    void reached(const Machine& machine) override {
        if (machine.now() >= nextDue_) takeDue(machine);
    }
    void toneQueued(const QueuedTone& tone) override;
    // Hands over the rest: the refreshes up to `at`, showing the page as it is now, and the sound
    // to `at`; then tells the encoder that the run ends there.
    void ended(const Machine& machine, Nanos at) override;

private:
    void takeDue(const Machine& machine);
    void hold(const Screen& screen);
    void handOverHeld();
    void renderSoundTo(std::int64_t sample);

    Encoder& encoder_;
    std::function<void(Nanos)> progress_;
    std::int64_t refreshes_;     // the most the run can show
    Nanos nextDue_;              // the moment of the next refresh to take
    std::int64_t next_ = 0;      // its number
    // A refresh is held, not handed over, until the next one is due or the run has ended, so
    // that one due at the very moment the program ends can still be left out. The page is
    // copied only when the screen says it has changed since the last copy.
    Page held_{};
    std::int64_t heldAt_ = -1;
    bool heldIsNew_ = false;     // held_ was copied after the last picture was handed over
    std::uint64_t copiedAt_ = 0; // the screen's count of visible changes at that copy
    bool copied_ = false;
    Page shown_{};               // the page of the last picture handed over
    std::int64_t handed_ = 0;
    media::PageScaler scaler_;
    std::vector<std::uint32_t> view_;
    // The synthesizer starts each run of tones LeadIn late; the film renders it that much ahead
    // of the pictures and leaves out the first LeadIn of its sound, which is silence.
    media::ToneSynth synth_{SampleRate};
    std::int64_t rendered_ = 0;  // samples the synthesizer has rendered
    std::vector<float> sound_;
};

}  // namespace platform::video
