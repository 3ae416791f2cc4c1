// Long options for both programs: each program lists its options in a table, and this reads
// its arguments against it (--name, --name VALUE, --name=VALUE, "--" before operands) and
// writes the usage from it. --help and --version are every program's. The reading is pure, so a
// table of command lines tests it; programs/window_options.cpp and programs/replay_options.cpp use it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace programs {

struct Option {
    std::string_view name;       // without its dashes: "scale" is --scale
    std::string_view valueName;  // "N" for an option that takes a value; empty for a switch
    std::string_view help;       // its line of the usage ("\n" goes on under it)
    // Takes the option into the program's settings (`value` is empty for a switch); returns
    // why the value is wrong, or an empty text.
    std::function<std::string(std::string_view value)> take;
};

struct CommandLine {
    enum class Ask { Run, Help, Version, Wrong };
    Ask ask = Ask::Run;
    std::vector<std::string> operands;  // the arguments that are not options, in order
    std::string error;                  // Wrong: what is wrong, one line without the program's name
};

// Reads `args` (without the program's name) against `options`. An option may be given more
// than once (the last value counts). A wrong argument anywhere makes the whole line Wrong,
// even beside --help; otherwise --help wins over --version. Operands are not checked here.
CommandLine readCommandLine(std::span<const Option> options, std::span<const std::string> args);

// "Usage: PROGRAM [OPTION]... OPERANDS", the summary, and one line per option, --help and
// --version included; ends with a newline.
std::string usageText(std::string_view program, std::string_view operands, std::string_view summary,
                      std::span<const Option> options);

// An option's value as a whole number from `lowest` to `highest`, digits only; nothing when it is
// anything else.
std::optional<int> wholeNumber(std::string_view value, int lowest, int highest);

// "PROGRAM X.Y.Z" with the project's version, and a newline.
std::string versionText(std::string_view program);

// Answers a command line that asks for no run: the usage or the version on standard output
// (status 0, or 1 when it cannot be written), or the error and "Try 'PROGRAM --help' for more
// information." on standard error (status 2). Nothing for Run.
std::optional<int> answerWithoutRunning(std::string_view program, CommandLine::Ask ask, std::string_view error,
                                        std::string_view usage);

}  // namespace programs
