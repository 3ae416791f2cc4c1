// The replay harness's command line: one SCRIPT, besides --help and --version, and --video OUT
// with --height N to film it. Read by programs/main_replay.cpp; its options go in the table of
// programs/replay_options.cpp.
#pragma once

#include <span>
#include <string>

#include "programs/command_line.h"

namespace programs {

struct ReplayCommand {
    CommandLine::Ask ask = CommandLine::Ask::Run;
    std::string error;   // Wrong: what is wrong
    std::string script;  // Run: the script's path
    std::string video;   // the video to make of the run; empty: none
    int height = 0;      // the video's height in lines; 0: the usual one
};

ReplayCommand readReplayCommand(std::span<const std::string> args);

std::string replayUsage();

}  // namespace programs
