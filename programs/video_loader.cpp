/*
 * Opens the video export for a run, or returns null with the reason in `error`. Built without
 * LULLAWAY_VIDEO_MODULE, it can only refuse; otherwise it finds the program's own path, loads the
 * module relative to it, looks up one function there and lets that make the film.
 */
#include "programs/video_loader.h"

#ifdef LULLAWAY_VIDEO_MODULE
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#endif

namespace programs {

std::unique_ptr<platform::video::Filming> openFilm(const std::string& out, int height, platform::Nanos length,
                                                   std::string& error) {
#ifndef LULLAWAY_VIDEO_MODULE
    (void)out, (void)height, (void)length;
    error = "this build has no video export: it was made without FFmpeg and giflib";
    return nullptr;
#else
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot find the video export: /proc/self/exe: " + failed.message();
        return nullptr;
    }
    // From /usr/games/lullaway-replay, ../lib/games/lullaway/lullaway-video.so becomes
    // /usr/lib/games/lullaway/lullaway-video.so. The current folder plays no part.
    const std::filesystem::path module = (self.parent_path() / LULLAWAY_VIDEO_MODULE).lexically_normal();
    // Never closed: the film's code lives in the module until the program ends.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = std::string("cannot load the video export: ") + dlerror();
        return nullptr;
    }
    const auto open = reinterpret_cast<platform::video::OpenFilm>(dlsym(handle, platform::video::OpenFilmSymbol));
    if (open == nullptr) {
        error = "cannot load the video export: " + module.string() + " has no " + platform::video::OpenFilmSymbol;
        return nullptr;
    }
    // The unique_ptr takes ownership of what the module returns; a null from it reaches the caller
    // as null.
    return std::unique_ptr<platform::video::Filming>(
        open(out, height, length, error, &platform::headless::noteLeftover, &platform::headless::forgetLeftover));
#endif
}

}  // namespace programs
