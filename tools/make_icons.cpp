// make_icons DIR SIZE...: the desktop's icons of the game, drawn from its own ball. The ball is
// built by the game's own start-up code on the headless machine, then scaled to each SIZE and
// written as DIR/SIZExSIZE/apps/lullaway.png (the hicolor theme's layout). Run by the build.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ball_sprite.h"
#include "platform/headless/replay.h"
#include "platform/media/png_file.h"
#include "platform/platform.h"
#include "platform/machine/screen.h"

namespace {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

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

// Colour 0 is what the ball leaves of the background when it is put with Xor (its corners), so
// on an icon it is transparent; every other colour is its EGA colour, opaque.
Rgba colourOf(std::uint8_t colour) {
    if (colour == 0) return {};
    const std::uint32_t rgb = platform::egaPalette[colour & 15];
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// The image brought to size × size by area averaging: each icon pixel is the mean of the ball
// area under it, weighted by exact overlap, with premultiplied alpha so that the transparent
// corners blend into the edge instead of darkening it. Sizes that are not a multiple of the
// ball's get one soft pixel at the corners and nothing uneven anywhere else.
std::vector<Rgba> scale(const platform::Image& image, int size) {
    std::vector<Rgba> icon(static_cast<std::size_t>(size) * size);
    // In units of 1/(image size × size): an icon pixel spans image-size units, an image pixel size units.
    auto overlap = [size](int iconPos, int imagePos, int imageSize) {
        const int low = std::max(iconPos * imageSize, imagePos * size);
        const int high = std::min((iconPos + 1) * imageSize, (imagePos + 1) * size);
        return std::max(0, high - low);
    };
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            std::uint64_t r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int y = oy * image.height / size; y < image.height && y * size < (oy + 1) * image.height; ++y) {
                const int wy = overlap(oy, y, image.height);
                for (int x = ox * image.width / size; x < image.width && x * size < (ox + 1) * image.width; ++x) {
                    const std::uint64_t w = static_cast<std::uint64_t>(wy) * overlap(ox, x, image.width);
                    const Rgba c = colourOf(image.pixels[y * image.width + x]);
                    r += w * c.a * c.r;
                    g += w * c.a * c.g;
                    b += w * c.a * c.b;
                    a += w * c.a;
                    area += w;
                }
            }
            Rgba& out = icon[static_cast<std::size_t>(oy) * size + ox];
            if (a == 0) continue;
            out.r = static_cast<std::uint8_t>((r + a / 2) / a);
            out.g = static_cast<std::uint8_t>((g + a / 2) / a);
            out.b = static_cast<std::uint8_t>((b + a / 2) / a);
            out.a = static_cast<std::uint8_t>((a + area / 2) / area);
        }
    }
    return icon;
}

// Writes the icon, making its folder; says why on failure.
bool writeIcon(const std::filesystem::path& path, const std::vector<Rgba>& icon, int size) {
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(icon.size());
    for (const Rgba& p : icon) pixels.push_back(std::uint32_t{p.a} << 24 | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b);
    try {
        platform::media::writeRgbaPng(path.string(), pixels, size, size);
    } catch (const platform::media::FileError& failure) {
        std::cerr << "make_icons: " << failure.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons DIR SIZE...\n";
        return 2;
    }
    const platform::Image ball = drawBall();
    if (ball.width == 0 || ball.height == 0) {
        std::cerr << "make_icons: the game drew no ball\n";
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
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
        const std::string name = text + "x" + text;
        if (!writeIcon(std::filesystem::path(argv[1]) / name / "apps" / "lullaway.png", scale(ball, size), size)) return 1;
    }
    return 0;
}
