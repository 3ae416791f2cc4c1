// GIF through giflib: silent, looping for ever, each frame only the rectangle that changed, with
// a transparent colour for the pixels in it that did not. GIF's delays count hundredths and
// players stretch a delay below two of them, so frames go at 50 a second: frame j shows the
// display's refresh at or just before j / 50 s, and a still picture is one frame however long.
// Used by the video export.
#pragma once

#include <memory>
#include <string>

#include "video/encoder.h"

namespace platform::video {

inline constexpr int GifFrameRate = 50;

// Opens an encoder writing `path` (which it creates) at width × height, naming the file `name`
// in its messages; throws VideoError.
std::unique_ptr<Encoder> openGifEncoder(const std::string& path, const std::string& name, int width, int height);

// The display refresh (of 60 a second) that GIF frame j shows: the last one at or before j / 50 s.
std::int64_t refreshForGifFrame(std::int64_t j);

}  // namespace platform::video
