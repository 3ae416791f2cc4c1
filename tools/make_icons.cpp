// make_icons DIR NAME SIZE...: the desktop's icons of the game, DIR/SIZExSIZE/apps/NAME.png (the
// hicolor theme's layout), drawn by platform/media/icon_art at each SIZE. The icon shows the
// ball as the game's own start-up builds it: this builds it on the headless machine and stops
// the build when it no longer is the ball the icon draws. Run by the build.
// make_icons --web DIR: the web page's icons, DIR/icon-192.png and DIR/icon-512.png, and
// DIR/icon-maskable.png (512 px): the icon on the page's black, inside the middle 70 %, so that
// any mask a phone cuts leaves it whole.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ball_sprite.h"
#include "platform/headless/replay.h"
#include "platform/media/icon_art.h"
#include "platform/media/png_file.h"
#include "platform/platform.h"

namespace {

// The ball as the game's start-up builds it: drawn on page 0 of a headless machine and captured.
platform::Image drawBall() {
    platform::Image ball;
    platform::script::Script script;
    script.end = 60 * platform::NanosPerMilli * 1000;  // far more than it takes
    platform::headless::replay(script, [&ball] {
        platform::setScreenPages(0, 0);
        game::buildBallSprite();
        ball = game::ballSprite;
        platform::endProgram();
    });
    return ball;
}

// Writes one icon, making its folder; says why on failure.
bool writeIcon(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels, int size) {
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    try {
        platform::media::writeRgbaPng(path.string(), pixels, size, size);
    } catch (const platform::media::FileError& failure) {
        std::cerr << "make_icons: " << failure.what() << "\n";
        return false;
    }
    return true;
}

// The icon of `size` laid over an opaque black square `canvas` pixels wide, in its middle.
std::vector<std::uint32_t> onBlack(int size, int canvas) {
    const std::vector<std::uint32_t> icon = platform::media::drawIcon(size);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(canvas) * canvas, 0xFF000000u);
    const int at = (canvas - size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint32_t p = icon[static_cast<std::size_t>(y) * size + x];
            const std::uint32_t a = p >> 24;
            const auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
            out[static_cast<std::size_t>(y + at) * canvas + x + at] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    }
    return out;
}

int webIcons(const std::filesystem::path& dir) {
    constexpr int Maskable = 512, Inside = Maskable * 7 / 10;
    return writeIcon(dir / "icon-192.png", platform::media::drawIcon(192), 192) &&
                   writeIcon(dir / "icon-512.png", platform::media::drawIcon(512), 512) &&
                   writeIcon(dir / "icon-maskable.png", onBlack(Inside, Maskable), Maskable)
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool web = argc > 1 && std::string(argv[1]) == "--web";
    if ((web && argc != 3) || (!web && argc < 4)) {
        std::cerr << "usage: make_icons DIR NAME SIZE... | make_icons --web DIR\n";
        return 2;
    }
    const platform::Image ball = drawBall();
    const platform::Image drawn = platform::media::iconBall();
    if (ball.width != drawn.width || ball.height != drawn.height || ball.pixels != drawn.pixels) {
        std::cerr << "make_icons: the game's ball is no longer the one platform/media/icon_art.cpp draws\n";
        return 1;
    }
    if (web) return webIcons(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        std::size_t used = 0;
        try {
            size = std::stoi(text, &used);
        } catch (const std::exception&) {
        }
        if (used != text.size() || size < 1 || size > 1024) {
            std::cerr << "make_icons: not an icon size: " << text << "\n";
            return 2;
        }
        const std::filesystem::path path = std::filesystem::path(argv[1]) / (text + "x" + text) / "apps" / (std::string(argv[2]) + ".png");
        if (!writeIcon(path, platform::media::drawIcon(size), size)) return 1;
    }
    return 0;
}
