// The speaker's sound as rendered: the lead-in after silence, the level, the fades, the exact step
// rate, the phase kept across tones, rests kept within a run, and a band-limited square.
#include "platform/media/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/machine/tone_queue.h"

namespace {

using platform::Nanos;
using platform::QueuedTone;
using platform::ToneQueue;
using platform::media::ToneSynth;

constexpr int Rate = 48000;
constexpr double SamplesPerStep = ToneQueue::StepNanos * 1e-9 * Rate;  // about 82.39
constexpr std::size_t LeadInSamples = ToneSynth::LeadIn / 1'000'000 * Rate / 1000;  // 1920

// Tones back to back from modeled time `start`, as the machine's queue would give them.
struct Feed {
    ToneSynth& synth;
    Nanos next = 0;
    void tone(int frequency, int steps) {
        synth.schedule(QueuedTone{frequency, steps, next, next});
        next += steps * ToneQueue::StepNanos;
    }
};

std::vector<float> render(ToneSynth& synth, std::size_t count) {
    std::vector<float> out(count);
    // In pieces of an audio callback's size, as the device asks for them.
    for (std::size_t at = 0; at < count; at += 512) synth.render(out.data() + at, std::min<std::size_t>(512, count - at));
    return out;
}

std::size_t firstSound(const std::vector<float>& s, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] != 0.0f) return i;
    return s.size();
}

std::size_t lastSound(const std::vector<float>& s) {
    for (std::size_t i = s.size(); i > 0; --i)
        if (s[i - 1] != 0.0f) return i - 1;
    return 0;
}

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// The amplitude of one frequency in a stretch of samples (Goertzel).
double amplitude(const std::vector<float>& s, std::size_t from, std::size_t count, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / Rate;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        re += s[from + i] * std::cos(w * i);
        im -= s[from + i] * std::sin(w * i);
    }
    return 2 * std::hypot(re, im) / count;
}

TEST(ToneSynth, StartsFromSilenceALeadInLateWithAShortFadeAtAModerateLevel) {
    ToneSynth synth(Rate);
    Feed feed{synth};
    feed.tone(440, 100);
    const auto s = render(synth, 12000);

    const std::size_t onset = firstSound(s);
    EXPECT_NEAR(static_cast<double>(onset), LeadInSamples, 2);
    EXPECT_LT(peak(s, onset, onset + 24), 0.5f * ToneSynth::Level);    // fading in over 1.5 ms
    EXPECT_NEAR(peak(s, onset + 200, onset + 2000), ToneSynth::Level, 0.02);
    // It sounds for exactly its steps, then fades out into silence.
    const double end = LeadInSamples + 100 * SamplesPerStep;
    EXPECT_NEAR(static_cast<double>(lastSound(s)), end + 72, 3);
    EXPECT_LT(peak(s, static_cast<std::size_t>(end) + 36, s.size()), 0.55f * ToneSynth::Level);
}

TEST(ToneSynth, KeepsThePhaseFromToneToTone) {
    ToneSynth split(Rate), whole(Rate);
    Feed a{split}, b{whole};
    for (int i = 0; i < 10; ++i) a.tone(440, 1);
    b.tone(440, 10);
    EXPECT_EQ(render(split, 4000), render(whole, 4000));
}

TEST(ToneSynth, AVictorySweepOfOneStepTonesSoundsWithoutAGapAtTheStepRate) {
    ToneSynth synth(Rate);
    Feed feed{synth};
    for (int run = 0; run < 15; ++run)
        for (int f = 1000; f <= 3000; f += 10) feed.tone(f, 1);
    const std::size_t tones = 15 * 201;
    const auto s = render(synth, LeadInSamples + static_cast<std::size_t>(tones * SamplesPerStep) + 4000);

    const std::size_t onset = firstSound(s);
    const double end = LeadInSamples + tones * SamplesPerStep;
    EXPECT_NEAR(static_cast<double>(lastSound(s)), end + 72, 3);
    // Every millisecond holds a full swing of the square: no gap anywhere in the sweep.
    for (std::size_t at = onset + 96; at + 48 < static_cast<std::size_t>(end); at += 48)
        ASSERT_GT(peak(s, at, at + 48), 0.9f * ToneSynth::Level) << "gap at sample " << at;
}

TEST(ToneSynth, KeepsAShortRestBetweenTonesAndStartsAgainLateAfterALongSilence) {
    ToneSynth synth(Rate);
    synth.schedule(QueuedTone{1000, 1, 0, 0});
    const Nanos gap = 10'000'000;
    synth.schedule(QueuedTone{1000, 10, ToneQueue::StepNanos + gap, ToneQueue::StepNanos + gap});
    auto s = render(synth, 6000);
    const std::size_t first = firstSound(s);
    const std::size_t second = firstSound(s, first + 82 + 72 + 10);
    EXPECT_NEAR(static_cast<double>(second - first), SamplesPerStep + gap * 1e-9 * Rate, 2);

    // Long after the speaker went silent, a tone starts a lead-in after it was queued.
    const Nanos later = 5'000'000'000;
    synth.schedule(QueuedTone{1000, 5, later, later});
    s = render(synth, 4000);
    EXPECT_NEAR(static_cast<double>(firstSound(s)), LeadInSamples, 2);
}

TEST(ToneSynth, HighTonesAreBandLimitedAndTonesBeyondHearingAreSilent) {
    ToneSynth synth(Rate);
    Feed feed{synth};
    feed.tone(5000, 200);
    const auto s = render(synth, 20000);
    // A plain square of 5 kHz folds its ninth harmonic (45 kHz) back to 3 kHz at a ninth of the
    // fundamental; band-limited, that alias is far weaker.
    const std::size_t from = LeadInSamples + 480;
    const double fundamental = amplitude(s, from, 4800, 5000);
    const double alias = amplitude(s, from, 4800, 3000);
    EXPECT_NEAR(fundamental, 4 / std::numbers::pi * ToneSynth::Level, 0.03);
    EXPECT_LT(alias, fundamental / 100);

    ToneSynth high(Rate);
    Feed top{high};
    top.tone(16000, 50);
    top.tone(32767, 50);
    const auto h = render(high, 12000);
    for (float v : h) ASSERT_TRUE(std::isfinite(v));
    // Above a quarter of the rate only the square's fundamental is left, at its own strength.
    const std::size_t highEnd = LeadInSamples + static_cast<std::size_t>(50 * SamplesPerStep);
    EXPECT_NEAR(amplitude(h, LeadInSamples + 120, 3000, 16000), 4 / std::numbers::pi * ToneSynth::Level, 0.02);
    EXPECT_EQ(peak(h, highEnd + 100, h.size()), 0.0f);
}

}  // namespace

namespace {

TEST(ToneSynth, IsSilentOnlyOnceTheLastToneHasFadedOut) {
    ToneSynth synth(Rate);
    EXPECT_TRUE(synth.silent());
    Feed feed{synth};
    feed.tone(1000, 6);
    EXPECT_FALSE(synth.silent());  // waiting to sound
    render(synth, LeadInSamples + 200);
    EXPECT_FALSE(synth.silent());  // sounding
    // Six steps are about 494 samples; the fade out takes 72 more.
    const std::vector<float> tail = render(synth, 1000);
    EXPECT_LT(lastSound(tail), 1000u);
    EXPECT_TRUE(synth.silent());
}

}  // namespace
