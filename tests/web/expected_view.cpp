// web_expected_view: what the page's canvas must show, worked out on the headless machine. The
// browser test hands it what the page did (its start clock, the keys with the modeled time at
// which each reached the game, the modeled time of the frame on the canvas, the view's size and the score file
// it had) and compares the canvas with the picture this writes: the same program on the same
// machine model, paced by the harness's modeled time instead of the browser's, scaled to the
// view by the shared page scaler. Raw RGBA bytes, row by row, as a canvas gives them; and on
// standard output the ball's velocity then, "dx dy", so that the test can bring it to rest.
//
//   web_expected_view CLOCK WIDTH HEIGHT NANOS OUT.rgba [--scores FILE] [KEYNANOS:HEX ...]
//
// Modeled moments name the moments of the two runs: the browser's waits let empty polls pass at
// once, the harness here makes them one by one, and both reach the same modeled times.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "game/game_state.h"
#include "platform/machine/machine.h"
#include "platform/media/page_scaler.h"
#include "platform/web/page_options.h"

namespace {

using platform::Machine;

struct TimedKey {
    platform::Nanos at = 0;
    std::string key;
};

struct Captured {};

// Presses each key at its moment and keeps the visible page at the last one.
class ExpectingBackend : public platform::Backend {
public:
    ExpectingBackend(std::vector<TimedKey> keys, platform::Nanos until) : keys_(std::move(keys)), until_(until) {}

    void keepPace(Machine& machine) override {
        while (next_ < keys_.size() && keys_[next_].at <= machine.now()) machine.keys().press(keys_[next_++].key);
        if (machine.now() >= until_) {
            page = machine.screen().page(machine.screen().visiblePage());
            throw Captured{};
        }
    }
    void toneQueued(const platform::QueuedTone&) override {}
    void fatalShown(Machine&, std::string_view) override {}
    void programEnded(Machine&, int) override {}

    platform::Page page{};

private:
    std::vector<TimedKey> keys_;
    platform::Nanos until_;
    std::size_t next_ = 0;
};

std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

int usage() {
    std::cerr << "usage: web_expected_view CLOCK WIDTH HEIGHT NANOS OUT.rgba [--scores FILE] [KEYNANOS:HEX ...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return usage();
    const std::optional<platform::Nanos> clock = platform::web::parseClock(argv[1]);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const platform::Nanos until = std::strtoll(argv[4], nullptr, 10);
    const std::string out = std::filesystem::absolute(argv[5]).string();
    if (!clock || width <= 0 || height <= 0 || until == 0) return usage();

    std::string scores;
    std::vector<TimedKey> keys;
    for (int i = 6; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scores" && i + 1 < argc) {
            std::ifstream file(argv[++i], std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            if (!file) return usage();
            scores = text.str();
            continue;
        }
        const std::size_t colon = arg.find(':');
        const std::optional<std::string> key = colon == std::string::npos ? std::nullopt : fromHex(arg.substr(colon + 1));
        if (!key) return usage();
        keys.push_back({std::strtoll(arg.substr(0, colon).c_str(), nullptr, 10), *key});
    }

    // The game works in the current directory: a fresh one, with the page's score file if any.
    std::string dir = (std::filesystem::temp_directory_path() / "web_expected_view.XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0) return usage();
    if (!scores.empty()) std::ofstream("lullaway.scr", std::ios::binary) << scores;

    ExpectingBackend backend(std::move(keys), until);
    bool captured = false;
    try {
        platform::runProgram(backend, *clock, app::runLullaway);
    } catch (const Captured&) {
        captured = true;
    }
    (void)::chdir("/");
    std::filesystem::remove_all(dir);
    if (!captured) {
        std::cerr << "web_expected_view: the program ended before " << until << " ns" << "\n";
        return 1;
    }

    platform::media::PageScaler scaler(platform::egaPalette);
    scaler.resize(width, height);
    std::vector<std::uint32_t> view(static_cast<std::size_t>(width) * height);
    scaler.draw(backend.page, {0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1}, view.data(), width);
    std::string bytes;
    bytes.reserve(view.size() * 4);
    for (const std::uint32_t rgb : view) {
        bytes += static_cast<char>(rgb >> 16);
        bytes += static_cast<char>(rgb >> 8);
        bytes += static_cast<char>(rgb);
        bytes += static_cast<char>(0xFF);
    }
    std::ofstream file(out, std::ios::binary);
    file << bytes;
    std::cout << game::gameState.dx << " " << game::gameState.dy << "\n";
    return file && std::cout ? 0 : 1;
}
