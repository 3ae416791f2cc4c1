// The window program: the game in a window of its own. Reads its command line first: help,
// the version and a wrong line end here without a window (a wrong line with status 2).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "programs/desktop_places.h"
#if LULLAWAY_BOARD_CLIENT
#include "programs/board_session.h"
#endif
#include "programs/window_options.h"
#include "app/program.h"
#include "platform/sdl/window.h"
#include "programs/recording_start.h"
#include "programs/version.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    programs::WindowCommand command = programs::readWindowCommand(args);
    if (auto status = programs::answerWithoutRunning("lullaway", command.ask, command.error, programs::windowUsage()))
        return *status;

    if (!command.board.empty()) {
#if LULLAWAY_BOARD_CLIENT
        command.window.board = programs::boardSession(command.board);
        command.window.recordVersion = programs::ProjectVersion;
#else
        std::cerr << "lullaway: this build has no board client (it was built without libcurl)\n";
        return 2;
#endif
    }

    // A recording named from where the program was started stays there when it moves to the
    // score folder.
    std::string& recording = command.window.recordTo;
    if (!recording.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(recording, error);
        if (!error) recording = absolute.string();
    }

    if (command.desktop) {
        // The game keeps its score file in the current folder, so it works in the score folder;
        // a score file where it was started stays as it is.
        std::string error;
        const std::optional<programs::DesktopPlaces> places = programs::findDesktopPlaces(error);
        if (!places) {
            std::cerr << "lullaway: " << error << "\n";
            return 1;
        }
        if (::chdir(places->scoreFolder.c_str()) != 0) {
            std::cerr << "lullaway: cannot work in " << places->scoreFolder << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        command.window.screenshotDir = places->picturesFolder;
    }
    if (!recording.empty()) {
        programs::RecordingStart start = programs::prepareRecording(recording);
        if (!start.error.empty()) {
            std::cerr << "lullaway: " << start.error << "\n";
            return 2;
        }
        command.window.recordVersion = programs::ProjectVersion;
        command.window.recordScores = std::move(start.scoreFile);
        command.window.recordScoresUnknown = start.unreadable;
    }
    return platform::runInWindow(app::runLullaway, command.window);
}
