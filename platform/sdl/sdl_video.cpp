#include "platform/sdl/sdl_video.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::sdl {

namespace {

constexpr int IconSize = 20;
constexpr int IconColour = 4;  // the ball's red

std::uint32_t argb(int colour) { return 0xFF000000u | egaPalette[colour]; }

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// The ball: 20 × 20 in red with its four corner pixels transparent.
void setIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, IconSize, IconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    for (int y = 0; y < IconSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < IconSize; ++x) {
            const bool corner = (x == 0 || x == IconSize - 1) && (y == 0 || y == IconSize - 1);
            row[x] = corner ? 0u : argb(IconColour);
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

Video::Video() {
    SDL_Rect usable{0, 0, AspectWidth, AspectHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const int scale = openingScale(usable.w, usable.h);

    window_ = SDL_CreateWindow("Lullaway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AspectWidth * scale,
                               AspectHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, AspectWidth / 2, AspectHeight / 2);
    setIcon(window_);

    // No vsync: presents are paced by the backend, never by a blocking swap.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        SDL_DestroyWindow(window_);
        fail("cannot draw in the window");
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    if (!createTextures()) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        fail("cannot make the page texture");
    }
    readRefreshRate();

    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

Video::~Video() {
    destroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Video::createTextures() {
    page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
    shownPage_ = -1;
    prescale_ = {0, 0};
    redraw_ = true;
    if (page_ == nullptr) return false;
    SDL_SetTextureScaleMode(page_, SDL_ScaleModeNearest);
    return true;
}

void Video::destroyTextures() {
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    if (page_ != nullptr) SDL_DestroyTexture(page_);
    target_ = page_ = nullptr;
}

void Video::readRefreshRate() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int hertz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24) hertz = mode.refresh_rate;
    refreshPeriod_ = 1'000'000'000 / hertz;
}

void Video::upload(const Page& page, const PixelRect& rect) {
    const SDL_Rect area{rect.x1, rect.y1, rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(page_, &area, &pixels, &pitch) != 0) return;
    for (int y = 0; y < area.h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* in = page.data() + (area.y + y) * ScreenWidth + area.x;
        for (int x = 0; x < area.w; ++x) out[x] = argb(in[x] & 0x0F);
    }
    SDL_UnlockTexture(page_);
}

bool Video::fitTarget(const Area& view) {
    const Prescale wanted = prescaleFor(view, ScreenWidth, ScreenHeight, maxTextureWidth_, maxTextureHeight_);
    if (target_ != nullptr && wanted == prescale_) return true;
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ScreenWidth * wanted.x,
                                ScreenHeight * wanted.y);
    prescale_ = wanted;
    targetStale_ = true;
    if (target_ == nullptr) return false;
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    return true;
}

void Video::present(Screen& screen) {
    if (page_ == nullptr) return;
    const int visible = screen.visiblePage();
    PixelRect changed = screen.takeDirty(visible);
    if (visible != shownPage_) {
        // Another page is shown (or none was yet): all of it goes up.
        changed = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
        shownPage_ = visible;
    }
    if (!changed.empty()) upload(screen.page(visible), changed);

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Area view = letterbox(outputWidth, outputHeight);
    const SDL_Rect viewRect{view.x, view.y, view.w, view.h};

    if (fitTarget(view)) {
        SDL_SetRenderTarget(renderer_, target_);
        if (targetStale_) {
            SDL_RenderCopy(renderer_, page_, nullptr, nullptr);
            targetStale_ = false;
        } else if (!changed.empty()) {
            const SDL_Rect from{changed.x1, changed.y1, changed.x2 - changed.x1 + 1, changed.y2 - changed.y1 + 1};
            const SDL_Rect to{from.x * prescale_.x, from.y * prescale_.y, from.w * prescale_.x, from.h * prescale_.y};
            SDL_RenderCopy(renderer_, page_, &from, &to);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, target_ != nullptr ? target_ : page_, nullptr, &viewRect);
    SDL_RenderPresent(renderer_);
    redraw_ = false;
}

void Video::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
}

void Video::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        readRefreshRate();
        redraw_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        redraw_ = true;
        break;
    default:
        break;
    }
}

void Video::renderTargetsReset() {
    targetStale_ = true;
    redraw_ = true;
}

void Video::renderDeviceReset() {
    // Every texture is gone with the device; they are made again and the page uploaded whole.
    // Should that fail, the window stays black rather than ending the game.
    destroyTextures();
    createTextures();
}

}  // namespace platform::sdl
