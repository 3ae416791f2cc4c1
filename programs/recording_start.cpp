#include "programs/recording_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "scores/score_file.h"

namespace programs {

std::string prepareRecording(const std::string& recording) {
    // Making either file would wipe the scores the session is to start from.
    const std::string saved = recording + ".scr";
    for (const std::string& path : {recording, saved}) {
        if (scores::namesTheScoreFile(path)) return "cannot record to " + recording + ": " + path + " is the score file";
    }

    std::FILE* file = std::fopen(recording.c_str(), "wb");
    if (file == nullptr) return "cannot record to " + recording + ": " + std::strerror(errno);
    std::fclose(file);

    int readError = 0;
    const std::string failed = scores::saveScoreFileCopy(saved, readError);
    if (readError != 0)
        std::cerr << "lullaway: cannot read " << scores::ScoreFileName << " (" << std::strerror(readError)
                  << "), so it is not saved beside the recording\n";
    return failed;
}

}  // namespace programs
