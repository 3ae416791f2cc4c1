/*
 * Describes the board server's command line as a table of options and reads the arguments into a
 * BoardCommand. Each option carries a function that checks its value and either stores it or
 * returns what is wrong; an empty string means accepted. The same table serves readBoardCommand
 * and boardUsage, so the help text and the accepted options stay in step.
 */
#include "programs/board_options.h"

#include <algorithm>
#include <vector>

namespace programs {

namespace {

constexpr std::string_view Summary =
    "Serves the shared Lullaway score board over HTTP: it replays every game sent to it before it\n"
    "ranks it. docs/BOARD.md describes the API; the man page lullaway-board(6) the running of it.";

// The functions hold a reference to c, so c must outlive the returned options and stay where it
// is.
std::vector<programs::Option> boardOptions(BoardCommand& c) {
    return {
        {"listen", "ADDR:PORT", "the address and port to serve on (127.0.0.1:8080 unless given)",
         [&c](std::string_view value) {
             // The last colon splits the value, so that an IPv6 address keeps its own: [::1]:8080
             // gives host ::1 and port 8080. A value such as :8080, with nothing before the colon,
             // is refused.
             const std::size_t colon = value.rfind(':');
             if (colon == std::string_view::npos || colon == 0) return std::string("give ADDR:PORT, such as 127.0.0.1:8080");
             const std::optional<int> port = programs::wholeNumber(value.substr(colon + 1), 1, 65535);
             if (!port) return std::string("PORT must be 1 to 65535");
             std::string_view host = value.substr(0, colon);
             // Only a bracketed host with something inside loses its brackets. Host and port are
             // stored after both checks, so a refused value changes neither.
             if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
             c.host = std::string(host);
             c.port = *port;
             return std::string();
         }},
        {"db", "FILE|URL", "an SQLite file (made when missing; board.sqlite unless given)\nor a postgresql:// URL",
         [&c](std::string_view value) {
             // Only emptiness is checked here; whether the text is a file or a URL is not looked
             // at.
             if (value.empty()) return std::string("FILE must not be empty");
             c.db = std::string(value);
             return std::string();
         }},
        {"rate-limit", "N", "requests a second that one address may make (20 unless given; 0: no limit)",
         [&c](std::string_view value) {
             // The range starts at 0 because 0 is a setting of its own, which lifts the limit.
             const std::optional<int> n = programs::wholeNumber(value, 0, 1'000'000);
             if (!n) return "N must be a whole number, not \"" + std::string(value) + "\"";
             c.rateLimit = *n;
             return std::string();
         }},
        {"verifiers", "N", "games verified at once, each in a process of its own\n(as many as there are processors unless given, up to 8)",
         [&c](std::string_view value) {
             // The range goes up to 256, so a number given here may exceed the 8 that bounds the
             // default.
             const std::optional<int> n = programs::wholeNumber(value, 1, 256);
             if (!n) return "N must be a whole number from 1 to 256, not \"" + std::string(value) + "\"";
             c.verifiers = *n;
             return std::string();
         }},
        {"page", "DIR", "the game's browser build, served at /play/",
         [&c](std::string_view value) {
             if (value.empty()) return std::string("DIR must not be empty");
             c.pageDir = std::string(value);
             return std::string();
         }},
        {"challenge-clock", "HH:MM:SS.hh",
         "give every challenge this clock instead of a random one: for measurements\n"
         "and tests only, since players could then prepare their games",
         [&c](std::string_view value) {
             // The length is tested first, since the tests after it index fixed places in the
             // value. The clock is kept as text and not converted.
             const bool ok = value.size() == 11 && value[2] == ':' && value[5] == ':' && value[8] == '.' &&
                             std::all_of(value.begin(), value.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == ':' || ch == '.'; }) &&
                             (value[0] - '0') * 10 + (value[1] - '0') < 24 && value[3] < '6' && value[6] < '6';
             if (!ok) return "give the clock as HH:MM:SS.hh, not \"" + std::string(value) + "\"";
             c.challengeClock = std::string(value);
             return std::string();
         }},
    };
}

}  // namespace

BoardCommand readBoardCommand(std::span<const std::string> args) {
    BoardCommand c;
    const std::vector<programs::Option> options = boardOptions(c);
    const programs::CommandLine line = programs::readCommandLine(options, args);
    c.ask = line.ask;
    c.error = line.error;
    // Operands turn only a plain run into an error; any other outcome of readCommandLine keeps its
    // own ask and error.
    if (c.ask == programs::CommandLine::Ask::Run && !line.operands.empty()) {
        c.ask = programs::CommandLine::Ask::Wrong;
        c.error = "no operands are taken";
    }
    return c;
}

std::string boardUsage() {
    // The option table needs a command to refer to, even where only its texts are wanted.
    BoardCommand unused;
    return programs::usageText("lullaway-board", "", Summary, boardOptions(unused));
}

}  // namespace programs
