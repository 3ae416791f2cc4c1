// lullaway-replay SCRIPT: runs the whole game on the headless backend under a script, as fast
// as the processor allows, and prints its events (tones, the fatal report, the end) on standard
// output; with --video OUT it films the run. Used by tests and for recorded sessions;
// docs/REPLAY.md describes the script and the video.
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "programs/replay_options.h"
#include "programs/script_file.h"
#include "platform/headless/picture_paths.h"
#include "platform/headless/replay.h"
#include "programs/video_loader.h"

int main(int argc, char** argv) {
    const programs::ReplayCommand command = programs::readReplayCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = programs::answerWithoutRunning("lullaway-replay", command.ask, command.error, programs::replayUsage()))
        return *status;
    const std::string& path = command.script;
    std::string text;
    if (const std::string why = programs::readScriptFile(path, text); !why.empty()) {
        std::cerr << "lullaway-replay: cannot read " << path << ": " << why << "\n";
        return 2;
    }

    platform::script::Script script;
    try {
        script = platform::script::parseScript(text);
        platform::headless::checkPicturePaths(script);  // before anything runs
    } catch (const platform::script::ScriptError& error) {
        std::cerr << path << ":" << error.line() << ": " << error.message() << "\n";
        return 2;
    }

    // The video is set up before anything runs, so that a name it cannot use stops everything.
    // Only then is the video export loaded at all.
    platform::headless::RunWatcher* watcher = nullptr;
    std::unique_ptr<platform::video::Filming> video;
    if (!command.video.empty()) {
        std::string error;
        video = programs::openFilm(command.video, command.height, script.end, error);
        if (!video) {
            std::cerr << "lullaway-replay: " << error << "\n";
            return 2;
        }
        watcher = &video->watcher();
    }

    const platform::headless::ReplayResult result =
        platform::headless::streamReplay(script, app::runLullaway, std::cout, watcher);
    std::cout.flush();
    if (result.exitStatus != 0) std::cerr << "lullaway-replay: " << result.error << "\n";
    if (!std::cout) {
        std::cerr << "lullaway-replay: cannot write the events to standard output\n";
        return 2;
    }
    if (result.exitStatus != 0) return result.exitStatus;  // unfinished, a video takes no file name
    if (video) {
        if (const std::string error = video->finish(); !error.empty()) {
            std::cerr << "lullaway-replay: " << error << "\n";
            return 2;
        }
    }
    return 0;
}
