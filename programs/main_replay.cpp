// lullaway-replay SCRIPT: runs the whole game on the headless backend under a script, as fast
// as the processor allows, and prints its events (tones, the game's outcomes, the fatal report,
// the end) on standard output; with --video OUT it films the run, with --scores FILE it keeps
// the score file a recording's game leaves. Used by tests and for recorded sessions;
// docs/REPLAY.md describes the script, the video and the exit statuses.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/leftovers.h"
#include "programs/replay_options.h"
#include "programs/script_file.h"
#include "programs/version.h"
#include "platform/headless/picture_paths.h"
#include "platform/headless/replay.h"
#include "programs/video_loader.h"

namespace {

// A recording cut short: it replays as far as it goes, and says so.
constexpr int CutShortStatus = 3;

// The score file the run left, written to `path`; none left: `path` goes. Empty: done.
std::string keepScoreFile(const std::string& path, const std::optional<std::string>& bytes) {
    if (!bytes) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            return "cannot remove " + path + ": " + std::strerror(errno);
        return {};
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << *bytes;
    if (file) file.close();
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const programs::ReplayCommand command = programs::readReplayCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = programs::answerWithoutRunning("lullaway-replay", command.ask, command.error, programs::replayUsage()))
        return *status;
    // Stopped half way, it leaves neither a video's hidden file nor a score table's folder.
    platform::headless::removeLeftoversOnSignals();

    const std::string& path = command.script;
    std::string text;
    if (const std::string why = programs::readScriptFile(path, text); !why.empty()) {
        std::cerr << "lullaway-replay: cannot read " << path << ": " << why << "\n";
        return 2;
    }
    if (text.empty()) {
        std::cerr << "lullaway-replay: " << path << " is empty: a recording cut short before its first line\n";
        return CutShortStatus;
    }

    platform::script::Script script;
    try {
        script = platform::script::parseScript(text);
        platform::headless::checkPicturePaths(script);  // before anything runs
    } catch (const platform::script::ScriptError& error) {
        std::cerr << path << ":" << error.line() << ": " << error.message() << "\n";
        return 2;
    }
    if (!command.scores.empty() && !script.hasScores) {
        std::cerr << "lullaway-replay: --scores needs a recording that carries its score table; " << path
                  << " has no scores line, so its game uses lullaway.scr here\n";
        return 2;
    }
    if (!script.version.empty() && script.version != programs::ProjectVersion)
        std::cerr << "lullaway-replay: warning: " << path << " was recorded by Lullaway " << script.version
                  << " and this is " << programs::ProjectVersion << ": if the rules have changed since, it replays differently\n";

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
    // A drift is named by the line of the check that caught it.
    if (result.exitStatus == platform::headless::ReplayResult::DriftStatus)
        std::cerr << "lullaway-replay: " << path << ":" << result.error << "\n";
    else if (result.exitStatus != 0)
        std::cerr << "lullaway-replay: " << result.error << "\n";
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
    if (!command.scores.empty()) {
        if (const std::string error = keepScoreFile(command.scores, result.scoreFile); !error.empty()) {
            std::cerr << "lullaway-replay: " << error << "\n";
            return 2;
        }
    }
    if (!script.version.empty() && !script.ended) {
        std::cerr << "lullaway-replay: " << path << " is cut short: its end line is missing, so the recording "
                  << "stopped before the game did (it was replayed up to line " << script.lines << ")\n";
        return CutShortStatus;
    }
    return 0;
}
