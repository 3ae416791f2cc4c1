// Where a video is written while it is made: a new file beside the one asked for, which takes
// the asked-for name only once the video is complete. A video that fails, or a harness that is
// stopped, leaves no half-file under that name. Used by the video export.
#pragma once

#include <string>

namespace platform::video {

class VideoFile {
public:
    // Makes the temporary file beside `path`; throws VideoError when it cannot be written there
    // (or when `path` is a folder).
    explicit VideoFile(const std::string& path);
    // Removes the temporary file unless it was kept.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // The temporary file, for the encoder to write.
    const std::string& temporary() const { return temporary_; }
    // Flushes it to the disk and gives it the asked-for name; throws VideoError.
    void keep();

private:
    std::string path_;
    std::string temporary_;
    bool kept_ = false;
    int leftover_ = -1;  // noted for removal on a signal (headless/leftovers.h)
};

}  // namespace platform::video
