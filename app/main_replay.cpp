// lullaway-replay SCRIPT: runs the whole game on the headless backend under a script, as fast
// as the processor allows, and prints its events (tones, the fatal report, the end) on standard
// output. Used by tests and for recorded sessions; docs/REPLAY.md describes the script.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/replay_options.h"
#include "platform/headless/replay.h"

int main(int argc, char** argv) {
    const app::ReplayCommand command = app::readReplayCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = app::answerWithoutRunning("lullaway-replay", command.ask, command.error, app::replayUsage()))
        return *status;
    const std::string& path = command.script;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    if (!file || file.bad()) {
        std::cerr << "lullaway-replay: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 2;
    }

    platform::headless::Script script;
    try {
        script = platform::headless::parseScript(text.str());
    } catch (const platform::headless::ScriptError& error) {
        std::cerr << path << ":" << error.line() << ": " << error.message() << "\n";
        return 2;
    }

    const platform::headless::ReplayResult result = platform::headless::streamReplay(script, app::runLullaway, std::cout);
    std::cout.flush();
    if (result.exitStatus != 0) std::cerr << "lullaway-replay: " << result.error << "\n";
    if (!std::cout) {
        std::cerr << "lullaway-replay: cannot write the events to standard output\n";
        return 2;
    }
    return result.exitStatus;
}
