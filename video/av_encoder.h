// MP4 (H.264 with AAC sound) and WebM (lossless VP9 with Opus sound) through FFmpeg's
// libavcodec and libavformat, in process. Used by the video export; only the harness links it.
#pragma once

#include <memory>
#include <string>

#include "video/encoder.h"

namespace platform::video {

enum class AvContainer { Mp4, WebM };

// Opens an encoder writing `path` (which it creates) in `container` at width × height, naming
// the file `name` in its messages; throws VideoError when FFmpeg lacks an encoder or refuses
// the settings or the file.
std::unique_ptr<Encoder> openAvEncoder(AvContainer container, const std::string& path, const std::string& name, int width,
                                       int height);

}  // namespace platform::video
