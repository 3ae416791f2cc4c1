// The speaker through SDL's audio: a mono device whose callback renders the tone synthesizer.
// Owned by the window backend, which hands it each tone the machine queues. Without an audio
// device it stays silent; the game's timing never depends on it.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/backend.h"
#include "platform/media/tone_synth.h"

namespace platform::sdl {

class Audio {
public:
    // Opens the default device; when there is none, every call does nothing.
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool open() const { return device_ != 0; }
    void schedule(const QueuedTone& tone);

private:
    static void SDLCALL fill(void* self, Uint8* stream, int length);

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<media::ToneSynth> synth_;
};

}  // namespace platform::sdl
