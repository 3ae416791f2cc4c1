// lullaway-replay's --video OUT: a replay filmed into a video file whose kind follows OUT's
// extension: .mp4 (H.264 and AAC), .webm (lossless VP9 and Opus) or .gif (silent, looping).
// The pictures are the visible page at 4:3 as the window shows it, 960 lines high unless asked
// otherwise; the sound is the tones as the window plays them. Used by programs/main_replay.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/headless/run_watcher.h"
#include "video/encoder.h"
#include "video/film.h"
#include "video/progress.h"
#include "video/video_file.h"

namespace platform::video {

enum class VideoFormat { Mp4, WebM, Gif };

inline constexpr int DefaultHeight = 960;
inline constexpr int MinHeight = 240;
inline constexpr int MaxHeight = 2160;

// The format that a file name's extension (any case) names, or nothing.
std::optional<VideoFormat> formatOf(const std::string& path);

// Why a picture height cannot be used, or an empty text: it must be a multiple of 6 from 240 to
// 2160, so that the picture is exactly 4:3 with even sides.
std::string heightProblem(int height);
inline int widthFor(int height) { return height / 3 * 4; }

class VideoExport {
public:
    // Prepares OUT for a run of at most `length` (the script's) at `height` lines; throws
    // VideoError for an unknown extension, a file that cannot be written or an encoder that
    // cannot start. Nothing is written under OUT's name before finish().
    VideoExport(const std::string& path, int height, Nanos length);

    // What films the run: pass it to replay().
    headless::RunWatcher& watcher() { return watcher_; }
    // After the run has ended: the video is completed and takes OUT's name; throws VideoError.
    void finish();

private:
    // The film, with an encoder's failure turned into the end of the run.
    class Watcher final : public headless::RunWatcher {
    public:
        explicit Watcher(Film& film) : film_(film) {}
        void reached(const Machine& machine) override;
        void toneQueued(const QueuedTone& tone) override;
        void ended(const Machine& machine, Nanos at) override;
        Nanos endedAt = -1;

    private:
        Film& film_;
    };

    VideoFile file_;
    std::unique_ptr<Encoder> encoder_;
    Progress progress_;
    Film film_;
    Watcher watcher_{film_};
};

}  // namespace platform::video
