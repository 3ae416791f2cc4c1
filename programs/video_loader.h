// How lullaway-replay reaches its video export: the shared module lullaway-video.so at one place
// fixed relative to the program's own file, LULLAWAY_VIDEO_MODULE (../lib/games/lullaway/ from the
// folder the program is in, in the build as installed), opened only for --video. Nothing that
// a script or a command line says decides what is loaded.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/nanos.h"
#include "video/film_module.h"

namespace programs {

// The video OUT of a run of at most `length` at `height` lines (0: the usual), or null with what
// went wrong in `error`: a build without the video export says so.
std::unique_ptr<platform::video::Filming> openFilm(const std::string& out, int height, platform::Nanos length,
                                                   std::string& error);

}  // namespace programs
