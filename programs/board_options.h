// lullaway-board's command line: --listen ADDR:PORT, --db FILE-or-URL, --rate-limit N,
// --verifiers N, --page DIR, --help, --version. Pure, so a table of command lines tests it.
#pragma once

#include <span>
#include <string>

#include "programs/command_line.h"

namespace programs {

struct BoardCommand {
    programs::CommandLine::Ask ask = programs::CommandLine::Ask::Run;
    std::string error;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "board.sqlite";
    int rateLimit = 20;
    std::string pageDir;
    int verifiers = 0;  // games verified at once; 0: as many as there are processors, up to 8
    std::string challengeClock;  // every challenge's clock, for measurements; empty: random
};

BoardCommand readBoardCommand(std::span<const std::string> args);
std::string boardUsage();

}  // namespace programs
