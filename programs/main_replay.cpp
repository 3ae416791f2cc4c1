// lullaway-replay SCRIPT: runs the whole game on the headless backend under a script, as fast
// as the processor allows, and prints its events (tones, the fatal report, the end) on standard
// output; with --video OUT it films the run. Used by tests and for recorded sessions;
// docs/REPLAY.md describes the script and the video.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "programs/replay_options.h"
#include "programs/script_file.h"
#include "platform/headless/picture_paths.h"
#include "platform/headless/replay.h"
#ifdef LULLAWAY_VIDEO
#include "video/video_export.h"
#endif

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
    platform::headless::RunWatcher* watcher = nullptr;
#ifdef LULLAWAY_VIDEO
    std::optional<platform::video::VideoExport> video;
    if (!command.video.empty()) {
        try {
            video.emplace(command.video, command.height != 0 ? command.height : platform::video::DefaultHeight, script.end);
        } catch (const platform::video::VideoError& error) {
            std::cerr << "lullaway-replay: " << error.what() << "\n";
            return 2;
        }
        watcher = &video->watcher();
    }
#else
    if (!command.video.empty()) {
        std::cerr << "lullaway-replay: this build makes no videos\n";
        return 2;
    }
#endif

    const platform::headless::ReplayResult result =
        platform::headless::streamReplay(script, app::runLullaway, std::cout, watcher);
    std::cout.flush();
    if (result.exitStatus != 0) std::cerr << "lullaway-replay: " << result.error << "\n";
    if (!std::cout) {
        std::cerr << "lullaway-replay: cannot write the events to standard output\n";
        return 2;
    }
    if (result.exitStatus != 0) return result.exitStatus;  // unfinished, a video takes no file name
#ifdef LULLAWAY_VIDEO
    if (video) {
        try {
            video->finish();
        } catch (const platform::video::VideoError& error) {
            std::cerr << "lullaway-replay: " << error.what() << "\n";
            return 2;
        }
    }
#endif
    return 0;
}
