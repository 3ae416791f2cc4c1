// The video export as lullaway-replay meets it: a shared module of its own (lullaway-video.so,
// made from video/module/), opened only when --video asks for a film, so that a replay that
// films nothing loads nothing of FFmpeg or giflib. The module exports one function, named
// OpenFilmSymbol, of the type OpenFilm. The program and the module are built together from the
// same sources, so what passes between them needs no version of its own.
#pragma once

#include <string>

#include "platform/headless/leftovers.h"
#include "platform/headless/run_watcher.h"
#include "platform/machine/nanos.h"

namespace platform::video {

// One video of one run: VideoExport behind a boundary that no exception of its own crosses.
class Filming {
public:
    virtual ~Filming() = default;
    // What films the run: pass it to the replay.
    virtual headless::RunWatcher& watcher() = 0;
    // After the run has ended: completes the video under its name. Empty, or what went wrong.
    virtual std::string finish() = 0;
};

// Prepares the video OUT of a run of at most `length` at `height` lines (0: the usual height).
// Returns a film to delete when done, or null with the reason in `error`. `note` and `forget` are
// the program's list of what a signal must remove (headless/leftovers.h), where the unfinished
// video's hidden file goes.
using OpenFilm = Filming* (*)(const std::string& out, int height, Nanos length, std::string& error,
                              headless::NoteLeftover note, headless::ForgetLeftover forget);
inline constexpr const char* OpenFilmSymbol = "lullaway_open_film";

}  // namespace platform::video
