// Reading back the videos the export writes, with the same FFmpeg and giflib: every picture as
// RGB with its time, and the sound as mono samples. Used by the video tests only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct Picture {
    double time = 0;                  // seconds from the start (for GIF, from its delays)
    std::vector<std::uint32_t> rgb;   // 0x00RRGGBB, row after row
};

struct DecodedVideo {
    std::string container, videoCodec, audioCodec;  // FFmpeg's names ("mp4"..., "h264", "aac")
    int width = 0, height = 0;
    double frameRate = 0;             // the stream's own rate (r_frame_rate)
    double duration = 0;              // seconds, as the container says
    std::vector<Picture> pictures;    // in time order
    int sampleRate = 0;
    std::vector<float> sound;         // mono
    double soundStart = 0;            // the time of the first sample, on the pictures' clock
    int loops = -1;                   // GIF: the loop count of its application extension (0: for ever)
    std::vector<int> transparentFrames;  // GIF: the frames that have a transparent colour
    std::vector<std::vector<int>> rects; // GIF: each frame's rectangle, {x, y, w, h}

    // The picture shown at `time`: the last one that starts at or before it.
    const Picture& at(double time) const;
};

// Decodes an MP4 or a WebM whole with libavformat and libavcodec; YUV is turned into RGB with
// BT.709's limited range, as the export made it. Throws std::runtime_error.
DecodedVideo decodeAv(const std::string& path);

// Decodes a GIF with giflib, drawing each frame over the canvas as a player does.
DecodedVideo decodeGif(const std::string& path);

}  // namespace videotest
