/*
 * Joins the output file, encoder, progress line and film into one export. Construction checks the
 * request, creates the temporary file and opens an encoder on it; the run then drives the film
 * through the watcher, which translates encoder errors. Finishing is valid only after the run has
 * ended, and it alone gives the file its final name.
 */
#include "video/video_export.h"

#include <cctype>

#include "video/av_encoder.h"
#include "video/gif_encoder.h"

namespace platform::video {

namespace {

std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "clips.v2/run" has no extension, while
    // "run.MP4" gives "mp4".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

VideoFormat checkedFormat(const std::string& path) {
    const std::optional<VideoFormat> format = formatOf(path);
    if (!format) throw VideoError("cannot tell the kind of video from the name " + path + ": end it in .mp4, .webm or .gif");
    return *format;
}

// `path` is the temporary file, whose random ending says nothing of the kind, so the format comes
// separately; `name` is for messages.
std::unique_ptr<Encoder> openEncoder(VideoFormat format, const std::string& path, const std::string& name, int height) {
    const int width = widthFor(height);
    switch (format) {
    case VideoFormat::Mp4: return openAvEncoder(AvContainer::Mp4, path, name, width, height);
    case VideoFormat::WebM: return openAvEncoder(AvContainer::WebM, path, name, width, height);
    case VideoFormat::Gif: return openGifEncoder(path, name, width, height);
    }
    throw VideoError("no such video format");
}

// The path, once its extension and the height have been found usable (VideoError otherwise):
// nothing is made for a video that could not be.
const std::string& checked(const std::string& path, int height) {
    // Called only for its exception; the format is worked out again when the encoder is opened.
    checkedFormat(path);
    if (std::string problem = heightProblem(height); !problem.empty()) throw VideoError(problem);
    return path;
}

}  // namespace

std::optional<VideoFormat> formatOf(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == "mp4") return VideoFormat::Mp4;
    if (extension == "webm") return VideoFormat::WebM;
    if (extension == "gif") return VideoFormat::Gif;
    return std::nullopt;
}

std::string heightProblem(int height) {
    if (height < MinHeight || height > MaxHeight || height % 6 != 0)
        return "the height must be a multiple of 6 from " + std::to_string(MinHeight) + " to " +
               std::to_string(MaxHeight) + ", so that the picture is exactly 4:3 with even sides";
    return {};
}

// Members are built in the order the class declares them, and each step relies on the ones before:
// the checks run before a file exists, and the encoder needs that file's name. If a later step
// throws, file_ is destroyed and removes the temporary file. The callback holds `this`, so the
// object must stay at its address.
VideoExport::VideoExport(const std::string& path, int height, Nanos length)
    : file_(checked(path, height)),
      encoder_(openEncoder(checkedFormat(path), file_.temporary(), path, height)),
      progress_(length),
      film_(*encoder_, widthFor(height), height, length, [this](Nanos done) { progress_.update(done); }) {}

void VideoExport::Watcher::reached(const Machine& machine) {
    try {
        film_.reached(machine);
    } catch (const VideoError& error) {
        // Only VideoError is translated; other exceptions pass through unchanged.
        throw headless::WatcherFailed{error.what()};
    }
}

void VideoExport::Watcher::toneQueued(const QueuedTone& tone) {
    try {
        film_.toneQueued(tone);
    } catch (const VideoError& error) {
        throw headless::WatcherFailed{error.what()};
    }
}

void VideoExport::Watcher::ended(const Machine& machine, Nanos at) {
    endedAt = at;
    try {
        film_.ended(machine, at);
    } catch (const VideoError& error) {
        throw headless::WatcherFailed{error.what()};
    }
}

void VideoExport::finish() {
    // endedAt starts at -1, so a run that ended at time 0 still counts as ended.
    if (watcher_.endedAt < 0) throw VideoError("the run did not end, so the video is not complete");
    // The encoder must close the file before keep() syncs and renames it. If either throws, the
    // file is not marked as kept and its destructor unlinks it, and no completion line is printed.
    encoder_->finish();
    file_.keep();
    progress_.finish(watcher_.endedAt);
}

}  // namespace platform::video
