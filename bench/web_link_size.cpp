// How long the page's #replay= links get: whole games played by the scripted player of the tests
// (one level won then one lost to the clock, and all 35 won), recorded by the window's and the
// page's recorder, deflated as the browser's CompressionStream("deflate") does (zlib's default
// level) and written in base64url. Not a test: the size is measured, the limit only printed.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"
#include "scripted_player.h"  // tests/app: the tests' player of whole games

namespace {

struct Measured {
    std::size_t keys = 0, text = 0, link = 0;
};

Measured measure(int levelsToWin) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lullaway-link-size";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "game.rec";
    std::filesystem::current_path(dir);
    {
        const platform::script::Script script = platform::script::parseScript("clock 12:00:00.00\nwait 1800000\n");
        platform::headless::ReplayResult result;
        game::gameState = {};
        gametest::ScriptedPlayer player(script, result, levelsToWin, "Ada");
        platform::script::ScriptWriter writer(file.string());
        writer.start(script.startOfDay, "bench", nullptr);
        platform::script::RecordingBackend recorder(player, writer);
        try {
            platform::runProgram(recorder, script.startOfDay, app::runLullaway);
        } catch (const platform::headless::ScriptFinished&) {
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    uLongf packedSize = compressBound(text.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(),
              Z_DEFAULT_COMPRESSION);
    Measured m;
    for (std::size_t at = 0; (at = text.find("\nkey ", at)) != std::string::npos; ++at) ++m.keys;
    m.text = text.size();
    m.link = (packedSize * 4 + 2) / 3 + std::string("#replay=").size();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return m;
}

}  // namespace

int main() {
    for (const int levels : {1, 35}) {
        const Measured m = measure(levels);
        std::printf("%s: %zu keys, recording %zu bytes, link %zu bytes after the page's address%s\n",
                    levels == 35 ? "all 35 levels won" : "one level won, the next lost to the clock", m.keys, m.text,
                    m.link, levels == 35 ? " (limit 40 KB)" : "");
    }
    return 0;
}
