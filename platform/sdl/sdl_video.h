// The window and what it shows: the visible page at 4:3, letterboxed, drawn by the page scaler
// straight into the window's pixels. Only the part of the window that a change on the page
// reaches is drawn and put on the display; a new size or another page draws all of it.
// Owned by the window backend, which decides when to present.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/machine/screen.h"
#include "platform/media/page_scaler.h"
#include "platform/media/view_geometry.h"

namespace platform::sdl {

class Video {
public:
    // Opens the window, titled "Lullaway", at `scale` × 640 × 480 but no larger than the desktop
    // allows (0: the largest size in half steps that fits), in full screen when asked, and shows
    // it black. Throws std::runtime_error when there is no display.
    Video(int scale, bool fullScreen);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Shows the visible page of `screen`: what changed since the last present, or all of it.
    void present(Screen& screen);
    // Something besides the page (a new size, an uncovered window) needs a present.
    bool needsRedraw() const { return whole_ || exposed_; }

    // Full screen fills the display, letterboxed. A window manager does it; on an X server
    // without one the window itself is laid over the whole display, borderless, and put back
    // where it was after.
    void toggleFullScreen();
    void setFullScreen(bool on);
    void windowEvent(const SDL_WindowEvent& event);

    SDL_Window* window() const { return window_; }

    // The display's refresh period in nanoseconds (60 Hz when the display does not say).
    std::int64_t refreshPeriod() const { return refreshPeriod_; }

private:
    SDL_Surface* fit();
    void readRefreshRate();
    void coverDisplay(bool on);

    enum class FullScreen { Off, ByWindowManager, Covering };

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's pixels, as last fitted
    SDL_Surface* shadow_ = nullptr;   // the view in 32-bit colour, when the window uses another format
    media::PageScaler scaler_;
    media::Area view_;
    int shownPage_ = -1;              // the page the window shows; -1: none yet
    bool whole_ = true;               // all of the window must be drawn again
    bool exposed_ = false;            // the window's pixels must be put on the display again
    std::int64_t refreshPeriod_ = 16'666'667;
    FullScreen fullScreen_ = FullScreen::Off;
    SDL_Rect windowed_{};             // where the window was before it covered the display
};

}  // namespace platform::sdl
