#include "platform/sdl/sdl_video.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/icon_art.h"
#include "platform/sdl/trace.h"
#include "platform/sdl/x11_desktop.h"

namespace platform::sdl {

namespace {

// The sizes of the window's icon: the desktop's from a title bar's to a task switcher's. The
// menu's 512 is left out: a property of a megabyte on every window is more than it shows.
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
// The one size SDL takes: it stands for every use on systems that scale it, and a 64-pixel icon
// scales down to a title bar and up to a task switcher without blurring much either way.
constexpr int SdlIconSize = 64;
constexpr std::uint32_t Opaque = 0xFF000000u;

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// The game's icon (media/icon_art.h), as the menu shows it: SDL's one size, then on X every size.
void setIcon(SDL_Window* window) {
    std::vector<std::uint32_t> pixels = media::drawIcon(SdlIconSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), SdlIconSize, SdlIconSize, 32, SdlIconSize * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    std::vector<IconImage> icons;
    for (const int size : IconSizes) icons.push_back({size, media::drawIcon(size)});
    setIcons(window, icons);
}

bool isPlain32Bit(const SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Video::Video(int scale, bool fullScreen) : scaler_(egaPalette, Opaque) {
    // On X11 the window's pixels go straight to the server; without this SDL would route them
    // through an OpenGL texture, which on a machine without a graphics chip is emulated on the
    // processor at many times the cost. Other systems keep SDL's own choice.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    SDL_Rect usable{0, 0, media::AspectWidth, media::AspectHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const media::Area opening = media::openingSize(usable.w, usable.h, scale);

    window_ = SDL_CreateWindow("Lullaway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opening.w, opening.h,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, media::AspectWidth / 2, media::AspectHeight / 2);
    setIcon(window_);
    readRefreshRate();
    if (fullScreen) setFullScreen(true);
    if (SDL_Surface* surface = fit()) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window_);
    }
}

Video::~Video() {
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void Video::readRefreshRate() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int hertz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24) hertz = mode.refresh_rate;
    refreshPeriod_ = NanosPerSecond / hertz;
}

// The window's pixels at its present size, with the view and the scaler to match; a surface
// that is new (the window was resized) is drawn whole.
SDL_Surface* Video::fit() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return nullptr;
    if (surface == surface_ && view_ == media::letterbox(surface->w, surface->h)) return surface;
    surface_ = surface;
    view_ = media::letterbox(surface->w, surface->h);
    scaler_.resize(view_.w, view_.h);
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    if (!isPlain32Bit(surface)) shadow_ = SDL_CreateRGBSurfaceWithFormat(0, view_.w, view_.h, 32, SDL_PIXELFORMAT_ARGB8888);
    whole_ = true;
    trace::surface(surface->w, surface->h, SDL_GetPixelFormatName(surface->format->format));
    return surface;
}

void Video::present(Screen& screen) {
    SDL_Surface* surface = fit();
    if (surface == nullptr) return;
    // The scaler writes 32-bit pixels: a window of another format needs its shadow, and when
    // that could not be made (no memory) nothing is drawn rather than too much.
    if (shadow_ == nullptr && !isPlain32Bit(surface)) return;
    const int visible = screen.visiblePage();
    DirtyArea changed = screen.takeDirtyArea(visible);
    if (visible != shownPage_) {
        shownPage_ = visible;
        whole_ = true;
    }
    if (whole_) {
        changed.clear();
        changed.include({0, 0, ScreenWidth - 1, ScreenHeight - 1});
    }

    // Each changed rectangle is drawn and put on the display by itself: the time in the corner
    // and the ball in the middle do not redraw everything between them.
    std::array<SDL_Rect, DirtyArea::Capacity> updated{};
    int count = 0;
    SDL_Surface* canvas = shadow_ != nullptr ? shadow_ : surface;
    if (whole_ && !changed.empty()) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
    const int pitch = canvas->pitch / 4;
    auto* origin = static_cast<std::uint32_t*>(canvas->pixels);
    if (canvas == surface) origin += view_.y * pitch + view_.x;
    for (const PixelRect& rect : changed) {
        const media::Area drawn = scaler_.draw(screen.page(visible), rect, origin, pitch);
        if (drawn.w > 0 && drawn.h > 0) updated[count++] = SDL_Rect{drawn.x, drawn.y, drawn.w, drawn.h};
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
    for (int i = 0; i < count; ++i) {
        SDL_Rect& rect = updated[i];
        const SDL_Rect from = rect;
        rect.x += view_.x;
        rect.y += view_.y;
        if (canvas == shadow_) {
            SDL_Rect to = rect;
            SDL_BlitSurface(shadow_, &from, surface, &to);
        }
    }

    if (whole_ || exposed_) {
        SDL_UpdateWindowSurface(window_);
    } else if (count > 0) {
        SDL_UpdateWindowSurfaceRects(window_, updated.data(), count);
    }
    whole_ = exposed_ = false;
}

void Video::toggleFullScreen() {
    // The window manager may have ended its full screen by itself.
    if (fullScreen_ == FullScreen::ByWindowManager && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0)
        fullScreen_ = FullScreen::Off;
    setFullScreen(fullScreen_ == FullScreen::Off);
}

void Video::setFullScreen(bool on) {
    if (on == (fullScreen_ != FullScreen::Off)) return;
    if (on && !hasWindowManager(window_)) {
        coverDisplay(true);
        fullScreen_ = FullScreen::Covering;
    } else if (on) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        fullScreen_ = FullScreen::ByWindowManager;
    } else {
        if (fullScreen_ == FullScreen::Covering) coverDisplay(false);
        else SDL_SetWindowFullscreen(window_, 0);
        fullScreen_ = FullScreen::Off;
    }
    whole_ = true;
}

// With no window manager SDL's full screen only tells the window that it is as large as the
// display, and the picture is clipped to the window; here the X server moves and sizes the
// window itself at once, so the window simply covers the display.
void Video::coverDisplay(bool on) {
    if (on) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect display{0, 0, windowed_.w, windowed_.h};
        const int index = SDL_GetWindowDisplayIndex(window_);
        SDL_GetDisplayBounds(index < 0 ? 0 : index, &display);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

void Video::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        readRefreshRate();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        whole_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        exposed_ = true;
        break;
    default:
        break;
    }
}

}  // namespace platform::sdl
