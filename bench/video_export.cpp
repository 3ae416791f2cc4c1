// Video export: how many times faster than real time a minute of the game is filmed in each
// format, and how many bytes a minute of video takes. The minute is a session as a player has
// it: the title screen, a level played until its time runs out, a name, the score board, and a
// second game. Run by hand, on one core for the figures the export is held to:
//   taskset -c 0 build/bench/bench_video_export [HEIGHT]
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.h"
#include "platform/headless/replay.h"
#include "video/video_export.h"

namespace {

std::string sessionScript() {
    std::string script = "clock 21:30:00.00\nwait 3000\nkey space\nwait 2000\nkey space\n";
    // Pushes at the ball through the level, which runs out of time at about 14 s.
    for (int i = 0; i < 10; ++i) script += "wait 700\nkey " + std::string(i % 2 ? "left" : "up") + "\n";
    script += "wait 2000\ntype Bench\nkey enter\n";           // the name, asked for at about 22 s
    script += "wait 9000\nkey enter\nwait 4000\nkey esc\n";   // the score board, back to the title
    script += "wait 3000\nkey space\nwait 2000\nkey space\n"; // a second game
    for (int i = 0; i < 10; ++i) script += "wait 600\nkey " + std::string(i % 2 ? "right" : "down") + "\n";
    script += "wait 22000\n";  // its time-out, and the title screen again: a minute in all
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    const int height = argc > 1 ? std::atoi(argv[1]) : platform::video::DefaultHeight;
    const platform::script::Script script = platform::script::parseScript(sessionScript());
    const double minutes = static_cast<double>(script.end) / 60e9;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("lullaway-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    std::printf("video export of %.1f s of a session at %d lines\n", minutes * 60, height);
    for (const char* name : {"session.mp4", "session.webm", "session.gif"}) {
        std::ofstream("lullaway.scr", std::ios::binary)
            << "\"Bo\",30,\"Cy\",20,\"Di\",10,\"Ed\",9,\"Fay\",8,\"Gus\",7,\"Hal\",6,\"Ivy\",5,\"Jo\",4,\"Kim\",-1\r\n";
        const auto begin = std::chrono::steady_clock::now();
        const std::clock_t cpuBegin = std::clock();
        try {
            platform::video::VideoExport video(name, height, script.end);
            const platform::headless::ReplayResult result = platform::headless::replay(script, app::runLullaway, nullptr, &video.watcher());
            if (result.exitStatus != 0) {
                std::printf("%s: %s\n", name, result.error.c_str());
                continue;
            }
            video.finish();
        } catch (const platform::video::VideoError& error) {
            std::printf("%s: %s\n", name, error.what());
            continue;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double cpu = static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        const double bytes = static_cast<double>(std::filesystem::file_size(name));
        std::printf("%-13s %6.2f s (%5.1f times real time), processor %6.2f s, %6.2f MB a minute\n", name, wall,
                    minutes * 60 / wall, cpu, bytes / minutes / 1e6);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return 0;
}
