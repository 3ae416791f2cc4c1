/*
 * Turns a program's arguments into settings, or into the answer for a command line that asks for
 * no run. readCommandLine goes through the arguments once, from left to right, and hands each
 * value to its table entry's take, so settings are filled in while the reading is still going on;
 * the caller gets back the ask, the error and the operands. usageText lays out a table of the same
 * kind as help text. answerWithoutRunning turns the ask into output and an exit status, or into
 * nothing when the program is to go on.
 */
#include "programs/command_line.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "programs/version.h"

namespace programs {

namespace {

// Points into the caller's table; when two entries share a name, the first counts.
const Option* find(std::span<const Option> options, std::string_view name) {
    const auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

// Starts from a fresh CommandLine, so operands read before the mistake are dropped; values that
// take has already accepted stay in the settings.
CommandLine wrong(std::string error) {
    CommandLine line;
    line.ask = CommandLine::Ask::Wrong;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine readCommandLine(std::span<const Option> options, std::span<const std::string> args) {
    CommandLine line;
    bool help = false, version = false, operandsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument is an operand too, while one like "-5" becomes an operand only after
        // "--".
        if (operandsOnly || arg.size() < 2 || !arg.starts_with("--")) {
            // "-" alone is an operand, as is anything after "--"; one dash is no option of ours.
            if (!operandsOnly && arg.size() > 1 && arg[0] == '-') return wrong("unknown option " + std::string(arg));
            line.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            operandsOnly = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // In "--scale=3" the "=" is at 7, so the name is the 5 characters from position 2; without
        // "=" it is all the rest.
        const std::string_view name = arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        const std::string dashed = "--" + std::string(name);
        if (name == "help" || name == "version") {
            if (equals != std::string_view::npos) return wrong(dashed + " takes no value");
            (name == "help" ? help : version) = true;
            continue;
        }
        const Option* option = find(options, name);
        if (option == nullptr) return wrong("unknown option " + dashed);
        std::string_view value;
        if (option->valueName.empty()) {
            if (equals != std::string_view::npos) return wrong(dashed + " takes no value");
        } else if (equals != std::string_view::npos) {
            // Only the first "=" splits, so a value may hold more of them; "--name=" passes an
            // empty value, which is left to take to judge.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like: in "--db --help" the value is
            // "--help", and no help is shown.
            value = args[++i];
        } else {
            return wrong(dashed + " needs a value " + std::string(option->valueName));
        }
        if (std::string why = option->take(value); !why.empty()) return wrong(dashed + ": " + why);
    }
    if (help) line.ask = CommandLine::Ask::Help;
    else if (version) line.ask = CommandLine::Ask::Version;
    return line;
}

std::string usageText(std::string_view program, std::string_view operands, std::string_view summary,
                      std::span<const Option> options) {
    struct Row {
        std::string left;
        std::string_view help;
    };
    std::vector<Row> rows;
    for (const Option& option : options) {
        std::string left = "--" + std::string(option.name);
        if (!option.valueName.empty()) left += " " + std::string(option.valueName);
        rows.push_back({left, option.help});
    }
    rows.push_back({"--help", "show this help and exit"});
    rows.push_back({"--version", "show the version and exit"});
    std::size_t width = 0;
    for (const Row& row : rows) width = std::max(width, row.left.size());

    std::string text = "Usage: " + std::string(program) + " [OPTION]...";
    if (!operands.empty()) text += " " + std::string(operands);
    text += "\n" + std::string(summary) + "\n\n";
    // A help text of several lines goes on under its first line.
    const std::string indent(width + 4, ' ');
    for (const Row& row : rows) {
        // Two blanks, the left part and its padding come to width + 4 characters, the same as the
        // indent. With "--rate-limit N" (14) as the widest, "--help" is padded by 10 blanks and
        // its text starts after 18 characters.
        text += "  " + row.left + std::string(width - row.left.size() + 2, ' ');
        for (const char c : row.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += "\n";
    }
    return text;
}

std::optional<int> wholeNumber(std::string_view value, int lowest, int highest) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars skips no blanks and takes no plus sign. It stops at the "x" of "20x" without an
    // error, so the end is compared too; a number too large for an int comes back as an error.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

std::string versionText(std::string_view program) {
    return std::string(program) + " " + ProjectVersion + "\n" + ProjectCopyright + "\n" +
           "This is free software under the MIT licence: you may change and share it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> answerWithoutRunning(std::string_view program, CommandLine::Ask ask, std::string_view error,
                                        std::string_view usage) {
    switch (ask) {
    case CommandLine::Ask::Run:
        return std::nullopt;
    case CommandLine::Ask::Help:
        std::cout << usage << std::flush;
        // The flush comes first, so that a failed write, as on a full disk, already shows in the
        // stream's state here.
        return std::cout ? 0 : 1;
    case CommandLine::Ask::Version:
        std::cout << versionText(program) << std::flush;
        return std::cout ? 0 : 1;
    case CommandLine::Ask::Wrong:
        break;
    }
    // One line of what is wrong and where to look, as GNU programs answer.
    std::cerr << program << ": " << error << "\nTry '" << program << " --help' for more information.\n";
    return 2;
}

}  // namespace programs
