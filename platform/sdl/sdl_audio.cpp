#include "platform/sdl/sdl_audio.h"

namespace platform::sdl {

namespace {

constexpr int WantedRate = 48000;
constexpr Uint16 WantedSamples = 1024;  // about 21 ms a callback, inside the 40 ms lead-in

}  // namespace

Audio::Audio() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) return;
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = WantedSamples;
    wanted.callback = &Audio::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return;
    // The callback does not run before the device is unpaused, so the synthesizer is ready first.
    synth_ = std::make_unique<media::ToneSynth>(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::schedule(const QueuedTone& tone) {
    if (synth_) synth_->schedule(tone);
}

void SDLCALL Audio::fill(void* self, Uint8* stream, int length) {
    static_cast<Audio*>(self)->synth_->render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
}

}  // namespace platform::sdl
