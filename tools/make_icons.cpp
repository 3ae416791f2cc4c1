// make_icons DIR NAME SIZE...: the desktop's icons of the game, DIR/SIZExSIZE/apps/NAME.png (the
// hicolor theme's layout), drawn by platform/media/icon_art at each SIZE. The icon shows the
// ball as the game's own start-up builds it: this builds it on the headless machine and stops
// the build when it no longer is the ball the icon draws. Run by the build.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_icons DIR NAME SIZE...\n";
        return 2;
    }
    const platform::Image ball = drawBall();
    const platform::Image drawn = platform::media::iconBall();
    if (ball.width != drawn.width || ball.height != drawn.height || ball.pixels != drawn.pixels) {
        std::cerr << "make_icons: the game's ball is no longer the one platform/media/icon_art.cpp draws\n";
        return 1;
    }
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
        std::error_code made;
        std::filesystem::create_directories(path.parent_path(), made);
        try {
            platform::media::writeRgbaPng(path.string(), platform::media::drawIcon(size), size, size);
        } catch (const platform::media::FileError& failure) {
            std::cerr << "make_icons: " << failure.what() << "\n";
            return 1;
        }
    }
    return 0;
}
