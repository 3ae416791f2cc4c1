// The window and what it shows: the visible page at 4:3, letterboxed, drawn by the page scaler
// straight into the window's pixels. Only the part of the window that a change on the page
// reaches is drawn and put on the display; a new size or another page draws all of it.
// Owned by the window backend, which decides when to present.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/screen.h"
#include "platform/media/page_scaler.h"
#include "platform/media/video_geometry.h"

namespace platform::sdl {

class Video {
public:
    // Opens the window, titled "Lullaway", at the largest whole multiple of 640 × 480 that fits
    // the desktop, and shows it black. Throws std::runtime_error when there is no display.
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Shows the visible page of `screen`: what changed since the last present, or all of it.
    void present(Screen& screen);
    // Something besides the page (a new size, an uncovered window) needs a present.
    bool needsRedraw() const { return whole_ || exposed_; }

    void toggleFullScreen();
    void windowEvent(const SDL_WindowEvent& event);

    // The display's refresh period in nanoseconds (60 Hz when the display does not say).
    std::int64_t refreshPeriod() const { return refreshPeriod_; }

private:
    SDL_Surface* fit();
    void readRefreshRate();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's pixels, as last fitted
    SDL_Surface* shadow_ = nullptr;   // the view in 32-bit colour, when the window uses another format
    media::PageScaler scaler_;
    media::Area view_;
    int shownPage_ = -1;              // the page the window shows; -1: none yet
    bool whole_ = true;               // all of the window must be drawn again
    bool exposed_ = false;            // the window's pixels must be put on the display again
    std::int64_t refreshPeriod_ = 16'666'667;
};

}  // namespace platform::sdl
