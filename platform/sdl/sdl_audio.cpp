#include "platform/sdl/sdl_audio.h"

#include <chrono>

#include "platform/sdl/trace.h"

namespace platform::sdl {

namespace {

constexpr int WantedRate = 48000;
constexpr Uint16 WantedSamples = 1024;  // about 21 ms a callback, inside the 40 ms lead-in

}  // namespace

Nanos Audio::realNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Audio::Audio() : lifetime_(realNow()) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) return;
    keeper_ = std::thread(&Audio::keep, this);
}

Audio::~Audio() {
    if (keeper_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        keeper_.join();
    }
    closeDevice();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::schedule(const QueuedTone& tone, Nanos soundsUntil) {
    if (!subsystem_) return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (noDevice_) return;
        lifetime_.toneScheduled(soundsUntil);
        if (synth_) synth_->schedule(tone);
        else early_.push_back(tone);
        // An open device's thread wakes at its time to close anyway, and then finds it later.
        wake = !deviceOpen_;
    }
    if (wake) changed_.notify_one();
}

bool Audio::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = rate_ != 0 ? rate_ : WantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = WantedSamples;
    wanted.callback = &Audio::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The first open takes the device's own rate; later ones keep it, for the synthesizer's sake.
    const int changes = rate_ != 0 ? SDL_AUDIO_ALLOW_SAMPLES_CHANGE : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, changes);
    if (device_ == 0) return false;
    if (rate_ == 0) {
        rate_ = obtained.freq;
        auto synth = std::make_unique<media::ToneSynth>(rate_);
        std::lock_guard lock(mutex_);
        for (const QueuedTone& tone : early_) synth->schedule(tone);
        early_.clear();
        synth_ = std::move(synth);
    }
    // The callback does not run before the device is unpaused, so the synthesizer is ready first.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void Audio::keep() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        Nanos askAgainAt = Never;
        const bool silent = !synth_ || synth_->silent();
        switch (lifetime_.next(realNow(), device_ != 0, silent, askAgainAt)) {
        case realtime::DeviceLifetime::Step::Open: {
            lock.unlock();
            const bool opened = openDevice();
            lock.lock();
            if (!opened) {
                lifetime_.openFailed();
                // Never opened: there is no synthesizer to hand the waiting tones to, and none to come.
                if (!synth_) {
                    noDevice_ = true;
                    early_.clear();
                }
            }
            deviceOpen_ = opened;
            continue;
        }
        case realtime::DeviceLifetime::Step::Close:
            deviceOpen_ = false;
            lock.unlock();
            closeDevice();
            lock.lock();
            continue;
        case realtime::DeviceLifetime::Step::Wait:
            break;
        }
        if (askAgainAt == Never) changed_.wait(lock);
        else changed_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(askAgainAt)));
    }
}

void SDLCALL Audio::fill(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<Audio*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
    audio->synth_->render(samples, count);
    trace::rendered(samples, count, audio->rate_);
}

}  // namespace platform::sdl
