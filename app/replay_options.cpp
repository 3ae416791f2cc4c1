/*
 * Turns the replay program's arguments into a ReplayCommand; parsing and the usage text share one
 * option list, so they cannot disagree.
 */
#include "app/replay_options.h"

#include <vector>

namespace app {

namespace {

constexpr std::string_view Summary =
    "Runs the game headless under SCRIPT in modeled time and prints its events on standard output;\n"
    "docs/REPLAY.md describes the script.";

std::vector<Option> replayOptions(ReplayCommand&) { return {}; }

}  // namespace

ReplayCommand readReplayCommand(std::span<const std::string> args) {
    ReplayCommand command;
    const std::vector<Option> options = replayOptions(command);
    const CommandLine line = readCommandLine(options, args);
    command.ask = line.ask;
    command.error = line.error;
    if (line.ask == CommandLine::Ask::Run) {
        // Only a plain run needs a script. Exactly one operand becomes its path; none, or two and
        // more, turn Run into Wrong with a message.
        if (line.operands.size() == 1) {
            command.script = line.operands.front();
        } else {
            command.ask = CommandLine::Ask::Wrong;
            command.error = line.operands.empty() ? "no SCRIPT given" : "one SCRIPT only";
        }
    }
    return command;
}

std::string replayUsage() {
    // Needed only because replayOptions takes a command; nothing is read into it.
    ReplayCommand unused;
    return usageText("lullaway-replay", "SCRIPT", Summary, replayOptions(unused));
}

}  // namespace app
