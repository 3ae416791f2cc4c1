// Reading and rewriting "lullaway.scr" on the disk. A rewrite never leaves a half-written file:
// the new table goes into a file beside the old one, is flushed to the disk and renamed over it.
// Every step that can fail has its own address in the fatal report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "scores/score_file.h"

namespace scores {

namespace {

// The fatal report's address of each step: the segment is the score file's, the offset the step's.
constexpr std::uint16_t Segment = 0x2B17;
enum Step : std::uint16_t {
    OpenForReading = 0x0E31,
    Reading = 0x0E58,
    NotAFile = 0x0E7C,
    InputPastEnd = 0x0EA2,
    CheckTarget = 0x1104,
    CreateNew = 0x112A,
    WriteNew = 0x1176,
    FlushNew = 0x119C,
    CloseNew = 0x11C2,
    RenameNew = 0x11E8,
    OpenInPlace = 0x120E,
    WriteInPlace = 0x1234,
    FlushInPlace = 0x125A,
    CloseInPlace = 0x1280,
};

[[noreturn]] void fail(int error, Step step) { platform::fatalError(messageForError(error), Segment, step); }

// Writes all bytes; the error number of the failure, or 0. A disk that takes fewer bytes than
// were written is full.
int writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// fsync, where a file system that cannot flush (EINVAL) is no failure.
int flush(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL) return 0;
    return errno;
}

// Closes and reports the first failure among `earlier` and the close itself.
int closeAfter(int fd, int earlier) {
    const int closed = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    return earlier != 0 ? earlier : closed;
}

// The file a rewrite replaces: a symbolic link is followed, so that a score file kept elsewhere
// through a link stays where it is and the link stays a link.
std::string targetPath() {
    struct stat link {};
    if (::lstat(ScoreFileName, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(ScoreFileName, nullptr)) {
            std::string path = resolved;
            std::free(resolved);
            return path;
        }
    }
    return ScoreFileName;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Rewrites the existing file in place: only when its directory refuses a new file but the file
// itself may be written, so that a score file in a shared read-only directory still takes scores.
void rewriteInPlace(const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) fail(errno, OpenInPlace);
    if (const int error = writeAll(fd, bytes)) fail(closeAfter(fd, error), WriteInPlace);
    if (const int error = flush(fd)) fail(closeAfter(fd, error), FlushInPlace);
    if (const int error = closeAfter(fd, 0)) fail(error, CloseInPlace);
}

}  // namespace

const char* messageForError(int error) {
    switch (error) {
    case ENOENT:
        return "File not found";
    case EMFILE:
    case ENFILE:
        return "Too many files";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return "Permission denied";  // the file is locked or in use
    default:
        return "Path/File access error";  // EACCES, EPERM, EROFS, EISDIR and the rest
    }
}

HighScoreTable readScoreFile() {
    // Not blocking on open, so that a pipe or device put in the file's place cannot hang the game.
    const int fd = ::open(ScoreFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return resetTable();  // a fresh install has no file yet
    if (fd < 0) fail(errno, OpenForReading);

    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(closeAfter(fd, errno), Reading);
    if (!S_ISREG(info.st_mode)) fail(closeAfter(fd, EACCES), NotAFile);

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(closeAfter(fd, errno), Reading);
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Nothing after a Ctrl-Z is read, so a long tail behind one need not be loaded.
        if (bytes.find('\x1a', bytes.size() - static_cast<std::size_t>(n)) != std::string::npos) break;
    }
    ::close(fd);

    const std::optional<HighScoreTable> table = parseScoreFile(bytes);
    if (!table) platform::fatalError("Input past end of file", Segment, InputPastEnd);
    return *table;
}

void writeScoreFile(const HighScoreTable& table) {
    const std::string target = targetPath();
    const std::string bytes = scoreFileBytes(table);

    // The existing file is checked first: one that may not be written is not replaced behind the
    // player's back. Mode bits count even for a user (root) whom the system lets write anything.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) fail(errno, CheckTarget);
    if (exists) {
        if (S_ISDIR(old.st_mode)) fail(EISDIR, CheckTarget);
        if (!S_ISREG(old.st_mode)) fail(EACCES, CheckTarget);
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(EACCES, CheckTarget);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) fail(errno, CheckTarget);
    }

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return rewriteInPlace(target, bytes);
        fail(error, CreateNew);
    }
    // The new file gets the old one's permissions, or those a newly made file would have.
    (void)::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~currentUmask()));

    auto abandon = [&](int error, Step step) {
        ::unlink(temporary.c_str());
        fail(error, step);
    };
    if (const int error = writeAll(fd, bytes)) abandon(closeAfter(fd, error), WriteNew);
    if (const int error = flush(fd)) abandon(closeAfter(fd, error), FlushNew);
    if (const int error = closeAfter(fd, 0)) abandon(error, CloseNew);
    if (::rename(temporary.c_str(), target.c_str()) != 0) abandon(errno, RenameNew);

    // The rename itself is flushed with the directory; the file is whole whether or not this works.
    const std::string::size_type slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace scores
