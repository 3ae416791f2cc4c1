/*
 * Readies a recorded session in an order that matters: the recording's name is checked against the
 * score file, then the file is created empty, then the scores are read. The first two steps can
 * fail with an error; a failed read only warns and sets a flag.
 */
#include "programs/recording_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "scores/score_file.h"

namespace programs {

RecordingStart prepareRecording(const std::string& recording) {
    RecordingStart start;
    // Making the file would wipe the scores the session is to start from.
    if (scores::namesTheScoreFile(recording)) {
        start.error = "cannot record to " + recording + ": " + recording + " is the score file";
        return start;
    }
    std::FILE* file = std::fopen(recording.c_str(), "wb");
    if (file == nullptr) {
        start.error = "cannot record to " + recording + ": " + std::strerror(errno);
        return start;
    }
    std::fclose(file);

    // A missing score file leaves this at 0 and start.scoreFile without a value, so no warning is
    // given.
    int readError = 0;
    start.scoreFile = scores::currentScoreFileBytes(readError);
    if (readError != 0) {
        std::cerr << "lullaway: cannot read " << scores::ScoreFileName << " (" << std::strerror(readError)
                  << "), so the recording does not carry it: replay it where that file is\n";
        start.unreadable = true;
    }
    return start;
}

}  // namespace programs
