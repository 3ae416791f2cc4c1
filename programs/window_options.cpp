/*
 * Turns the window program's arguments into a WindowCommand and builds its help text from the same
 * option table. While the line is read, callbacks store window settings in command.window and the
 * rest in the command itself. Stray operands and options that exclude each other are looked for
 * afterwards, when every value is in place.
 */
#include "programs/window_options.h"

#include <vector>

#include "programs/board_address.h"

namespace programs {

namespace {

constexpr std::string_view Summary =
    "Lull the ball to sleep: bring it to rest with the arrow keys before the level's time runs out.\n"
    "The score file lullaway.scr is kept in the current folder, and F12's screenshots go there too.";

// The options, taking their values into `command`.
std::vector<Option> windowOptions(WindowCommand& command) {
    // Both `command` and this reference into it are captured by the callbacks, so the command must
    // stay alive and in place as long as the table is used.
    platform::WindowOptions& window = command.window;
    return {
        {"fullscreen", "", "start in full screen (Alt+Enter or F11 switches back)",
         [&window](std::string_view) { window.fullScreen = true; return std::string(); }},
        {"scale", "N", "open the window at N x 640 x 480, N from 1 to 16 (no larger than the desktop)",
         [&window](std::string_view value) {
             // Both ends are included: 1 and 16 are taken, while 0 and 17 get the message below.
             // The scale is stored only after the check, so a refused value leaves the window's
             // default.
             const std::optional<int> scale = wholeNumber(value, 1, MaxScale);
             if (!scale)
                 return "N must be a whole number from 1 to " + std::to_string(MaxScale) + ", not \"" +
                        std::string(value) + "\"";
             window.scale = *scale;
             return std::string();
         }},
        {"mute", "", "play without sound (the game keeps the same timing)",
         [&window](std::string_view) { window.mute = true; return std::string(); }},
        {"record", "FILE",
         "write the session to FILE as a script that lullaway-replay plays again exactly; it\n"
         "carries the score file it starts from (docs/REPLAY.md)",
         [&window](std::string_view value) {
             if (value.empty()) return std::string("FILE must not be empty");
             window.recordTo = std::string(value);
             return std::string();
         }},
        {"board", "URL",
         "play for the score board at URL (http:// or https://): each game starts from the\n"
         "board's challenge and is sent to it at its end (docs/BOARD.md); not with --record",
         [&command](std::string_view value) {
             // The address is stored only when no problem was found, so a board that is not empty
             // has passed this check. The empty `problem` then doubles as the callback's sign of
             // success.
             std::string problem = boardUrlProblem(value);
             if (problem.empty()) command.board = std::string(value);
             return problem;
         }},
        {"desktop", "",
         "as the desktop menu starts it: the score file in $XDG_DATA_HOME/lullaway/\n"
         "(~/.local/share/lullaway/), F12's screenshots in the pictures folder",
         [&command](std::string_view) { command.desktop = true; return std::string(); }},
    };
}

}  // namespace

WindowCommand readWindowCommand(std::span<const std::string> args) {
    WindowCommand command;
    const std::vector<Option> options = windowOptions(command);
    const CommandLine line = readCommandLine(options, args);
    command.ask = line.ask;
    command.error = line.error;
    // The program takes no operands. An error already found keeps its own text; any other outcome,
    // not just Run, becomes Wrong here, and only the first stray operand is named.
    if (line.ask != CommandLine::Ask::Wrong && !line.operands.empty()) {
        command.ask = CommandLine::Ask::Wrong;
        command.error = "unexpected argument \"" + line.operands.front() + "\"";
    }
    // Each game for the board is a recording of its own, sent to it; one file cannot hold them.
    if (command.ask == CommandLine::Ask::Run && !command.board.empty() && !command.window.recordTo.empty()) {
        // Tested after the whole line is read, so the order of the two options makes no
        // difference.
        command.ask = CommandLine::Ask::Wrong;
        command.error = "--record and --board do not go together: each game for the board is recorded for the board";
    }
    return command;
}

std::string windowUsage() {
    // Exists only for the callbacks to refer to while the usage text is made from the table.
    WindowCommand unused;
    return usageText("lullaway", "", Summary, windowOptions(unused));
}

}  // namespace programs
