// The speaker through SDL's audio: a mono device whose callback renders the tone synthesizer.
// The device is open only while there is sound (see device_lifetime.h): a thread of the audio's
// own opens it for a tone and closes it after a second of silence, since closing takes tens of
// milliseconds that the game must not wait for; the tone's 40 ms lead-in covers the opening.
// Owned by the window backend, which hands it each tone the machine queues. Without an audio
// device it stays silent; the game's timing never depends on it.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/media/tone_synth.h"
#include "platform/realtime/device_lifetime.h"

namespace platform::sdl {

class Audio {
public:
    // Starts the audio and the device's thread, which opens the default device once to learn
    // its rate; when there is none, every call does nothing.
    Audio();
    // Closes the device, if it is open, on the calling thread.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // A tone from the machine's queue, which stops sounding at about real time `soundsUntil`.
    void schedule(const QueuedTone& tone, Nanos soundsUntil);

private:
    static void SDLCALL fill(void* self, Uint8* stream, int length);
    static Nanos realNow();
    // The device's thread: carries out the lifetime's steps.
    void keep();
    bool openDevice();
    void closeDevice();

    bool subsystem_ = false;
    int rate_ = 0;                      // the device's rate, once known; later opens ask for it
    SDL_AudioDeviceID device_ = 0;      // touched by the device's thread only (and at the end)
    std::unique_ptr<media::ToneSynth> synth_;

    std::mutex mutex_;                  // guards what follows
    std::condition_variable changed_;
    realtime::DeviceLifetime lifetime_;
    std::vector<QueuedTone> early_;     // tones that came before the synthesizer was made
    bool noDevice_ = false;             // the first open failed: tones are dropped from now on
    bool deviceOpen_ = false;           // as the device's thread last left it
    bool stopping_ = false;
    std::thread keeper_;
};

}  // namespace platform::sdl
