/*
 * Turns the replay program's arguments into a ReplayCommand and builds its help text, both from
 * one table of options. Each option's callback checks its value and stores it in the command while
 * the arguments are read. Checks that involve the operands or more than one option follow once the
 * whole line has been read.
 */
#include "programs/replay_options.h"

#include <limits>
#include <vector>

namespace programs {

namespace {

constexpr std::string_view Summary =
    "Runs the game headless under SCRIPT in modeled time and prints its events on standard output;\n"
    "docs/REPLAY.md describes the script. A recording starts from the score table it carries and\n"
    "leaves the current folder's lullaway.scr alone; a script without one reads and writes\n"
    "lullaway.scr there, as the game does.";

// The callbacks hold a reference to `command`, so it must outlive the returned table. Each returns
// an empty string when it accepts the value, and otherwise says what is wrong.
std::vector<Option> replayOptions(ReplayCommand& command) {
    return {
        {"video", "OUT",
         "film the run into OUT as the window shows it, with its sound: .mp4 (H.264, AAC),\n"
         ".webm (lossless VP9, Opus) or .gif (silent)",
         [&command](std::string_view value) {
             if (value.empty()) return std::string("OUT must not be empty");
             command.video = std::string(value);
             return std::string();
         }},
        {"scores", "FILE",
         "write the score file that the replayed game leaves to FILE (a recording that carries\n"
         "its score table; none left: FILE is removed)",
         [&command](std::string_view value) {
             if (value.empty()) return std::string("FILE must not be empty");
             command.scores = std::string(value);
             return std::string();
         }},
        {"height", "N", "the video's height in lines, a multiple of 6 (960 unless given; 4:3 wide)",
         [&command](std::string_view value) {
             // The lower bound of 1 keeps 0 free to mean that no height was given. Only the range
             // is checked here, not the multiple of 6: 961 passes this test.
             const std::optional<int> height = wholeNumber(value, 1, std::numeric_limits<int>::max());
             if (!height) return "N must be a whole number of lines, not \"" + std::string(value) + "\"";
             command.height = *height;
             return std::string();
         }},
    };
}

}  // namespace

ReplayCommand readReplayCommand(std::span<const std::string> args) {
    ReplayCommand command;
    const std::vector<Option> options = replayOptions(command);
    const CommandLine line = readCommandLine(options, args);
    command.ask = line.ask;
    command.error = line.error;
    if (line.ask == CommandLine::Ask::Run) {
        if (line.operands.size() == 1) {
            command.script = line.operands.front();
        } else {
            command.ask = CommandLine::Ask::Wrong;
            command.error = line.operands.empty() ? "no SCRIPT given" : "one SCRIPT only";
        }
        // The ask is tested again because the operand check above may just have made it Wrong, and
        // that error should stand. With one script, --height 480 alone is refused.
        if (command.ask == CommandLine::Ask::Run && command.height != 0 && command.video.empty()) {
            command.ask = CommandLine::Ask::Wrong;
            command.error = "--height goes with --video";
        }
    }
    return command;
}

std::string replayUsage() {
    ReplayCommand unused;
    return usageText("lullaway-replay", "SCRIPT", Summary, replayOptions(unused));
}

}  // namespace programs
