// The entry of the video module, lullaway-video.so: the one function lullaway-replay looks up
// in it (video/film_module.h). Everything else in the module stays its own.
#include "video/film_module.h"
#include "video/video_export.h"

namespace {

using platform::video::VideoError;
using platform::video::VideoExport;

class ExportFilming final : public platform::video::Filming {
public:
    ExportFilming(const std::string& out, int height, platform::Nanos length) : export_(out, height, length) {}
    platform::headless::RunWatcher& watcher() override { return export_.watcher(); }
    std::string finish() override {
        try {
            export_.finish();
        } catch (const VideoError& error) {
            return error.what();
        }
        return {};
    }

private:
    VideoExport export_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::video::Filming* lullaway_open_film(
    const std::string& out, int height, platform::Nanos length, std::string& error,
    platform::headless::NoteLeftover note, platform::headless::ForgetLeftover forget) {
    // Checked against the type the program calls it through.
    [[maybe_unused]] constexpr platform::video::OpenFilm checked = &lullaway_open_film;
    platform::headless::useLeftoversOf(note, forget);
    try {
        return new ExportFilming(out, height != 0 ? height : platform::video::DefaultHeight, length);
    } catch (const VideoError& failure) {
        error = failure.what();
        return nullptr;
    }
}
