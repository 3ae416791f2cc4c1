// The window and what it shows: the visible page at 4:3, letterboxed, enlarged by a whole factor
// with nearest-neighbour into an intermediate target and from there to the window with linear
// filtering, so that pixels stay crisp and rows even. Only what changed on the page is uploaded.
// Owned by the window backend, which decides when to present.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/screen.h"
#include "platform/sdl/video_geometry.h"

namespace platform::sdl {

class Video {
public:
    // Opens the window, titled "Lullaway", at the largest whole multiple of 640 × 480 that fits
    // the desktop, and shows it black. Throws std::runtime_error when there is no display.
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Shows the visible page of `screen`, uploading only what changed since the last present.
    void present(Screen& screen);
    // Something besides the page (size, exposure, lost textures) needs the window drawn again.
    bool needsRedraw() const { return redraw_; }

    void toggleFullScreen();
    void windowEvent(const SDL_WindowEvent& event);
    void renderTargetsReset();
    void renderDeviceReset();

    // The display's refresh period in nanoseconds (60 Hz when the display does not say).
    std::int64_t refreshPeriod() const { return refreshPeriod_; }

private:
    bool createTextures();
    void destroyTextures();
    void readRefreshRate();
    void upload(const Page& page, const PixelRect& rect);
    bool fitTarget(const Area& view);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* page_ = nullptr;    // the page at its own size, streaming
    SDL_Texture* target_ = nullptr;  // the page enlarged by whole factors
    Prescale prescale_{0, 0};
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
    int shownPage_ = -1;             // which page the page texture holds; -1: none yet
    bool targetStale_ = true;        // the target must be drawn again from the page texture
    bool redraw_ = true;
    std::int64_t refreshPeriod_ = 16'666'667;
};

}  // namespace platform::sdl
