// The replay harness's command line: one SCRIPT, besides --help and --version, --video OUT
// with --height N to film it, and --scores FILE for the score file it leaves. Read by
// programs/main_replay.cpp; its options go in the table of programs/replay_options.cpp.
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
    std::string scores;  // where the score file the run leaves goes (a recording with a table); empty: nowhere
    int height = 0;      // the video's height in lines; 0: the usual one
};

ReplayCommand readReplayCommand(std::span<const std::string> args);

std::string replayUsage();

}  // namespace programs
