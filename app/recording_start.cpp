/*
 * Gets the files of a recording ready before the session: it proves that the recording can be
 * written, then puts a copy of the present score file beside it. An empty string means success,
 * and any other is the message to show.
 */
#include "app/recording_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "scores/score_file.h"

namespace app {

namespace {

std::string failure(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// The whole file, or false with errno saying why.
bool readWhole(const char* path, std::string& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // close may change errno, so the reason of the failed read is kept across it.
            const int why = errno;
            ::close(fd);
            errno = why;
            return n == 0;
        }
    }
}

}  // namespace

std::string prepareRecording(const std::string& recording) {
    // Making either file would wipe the scores the session is to start from.
    const std::string saved = recording + ".scr";
    for (const std::string& path : {recording, saved}) {
        if (scores::namesTheScoreFile(path)) return "cannot record to " + recording + ": " + path + " is the score file";
    }

    // Opening for writing creates the file or empties an older one, so a bad path shows up before
    // the game starts.
    std::FILE* file = std::fopen(recording.c_str(), "wb");
    if (file == nullptr) return failure("record to", recording);
    std::fclose(file);

    std::string bytes;
    if (!readWhole(scores::ScoreFileName, bytes)) {
        const int why = errno;
        if (why != ENOENT)
            std::cerr << "lullaway: cannot read " << scores::ScoreFileName << " (" << std::strerror(why)
                      << "), so it is not saved beside the recording\n";
        // With no scores to copy, a copy left by an earlier recording must go, or it would pass
        // for this session's starting scores. Finding none to remove is fine.
        if (std::remove(saved.c_str()) != 0 && errno != ENOENT) return failure("remove the older", saved);
        return {};
    }
    std::FILE* copy = std::fopen(saved.c_str(), "wb");
    if (copy == nullptr) return failure("save the score file as", saved);
    // fwrite may only fill the buffer; the flush brings out errors such as a full disk while errno
    // can still be reported.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size() && std::fflush(copy) == 0;
    const std::string message = written ? std::string() : failure("save the score file as", saved);
    std::fclose(copy);
    // A partial copy is not left behind.
    if (!written) std::remove(saved.c_str());
    return message;
}

}  // namespace app
