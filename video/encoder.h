// What a video file is made from: pictures at 60 a second and mono sound at 48 kHz, handed over
// in order as the replay goes. The film (film.h) makes them; each format's encoder (av_encoder.h
// for MP4 and WebM, gif_encoder.h for GIF) writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/machine/nanos.h"
#include "platform/media/view_geometry.h"

namespace platform::video {

inline constexpr int FrameRate = 60;      // pictures a second: the display's refreshes
inline constexpr int SampleRate = 48000;  // sound samples a second
inline constexpr int SamplesPerFrame = SampleRate / FrameRate;

// A video that cannot be made (the file, the encoder); what() says what and why.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Encoder {
public:
    virtual ~Encoder() = default;
    // The next picture: the view's pixels as 0x00RRGGBB, row after row (`width` a row), and the
    // area that changed since the picture before (empty when none; the first picture is whole).
    virtual void picture(const std::uint32_t* view, const media::Area& changed) = 0;
    // The next sound samples, in [-1, 1].
    virtual void sound(const float* samples, std::size_t count) = 0;
    // The run ends at modeled time `at`, within the last picture's refresh: that picture shows
    // until then, and the sound handed over reaches it. Comes once, after the last of both.
    virtual void endsAt(Nanos /*at*/) {}
    // Everything has been handed over: the file is completed and closed.
    virtual void finish() = 0;
};

}  // namespace platform::video
