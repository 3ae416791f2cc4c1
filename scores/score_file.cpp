// Reading and rewriting "lullaway.scr" on the disk. A rewrite never leaves a half-written file:
// the new table goes into a file beside the old one, is flushed to the disk and renamed over it.
// Every rewrite is one step under a lock on the file's directory, so that two games sharing the
// file cannot lose each other's scores, and it clears away what killed rewrites left behind.
// Every step that can fail has its own address in the fatal report.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
    Persist = 0x12A6,
};

// The lock this game holds on the score file's directory: its descriptor, or -1.
int heldLock = -1;

void releaseLock() {
    if (heldLock >= 0) ::close(heldLock);  // closing the last descriptor releases the flock
    heldLock = -1;
}

// The lock is let go before the report, which waits for a key: another game must not wait on a
// report that nobody reads.
[[noreturn]] void report(const char* message, Step step) {
    releaseLock();
    platform::fatalError(message, Segment, step);
}

[[noreturn]] void fail(int error, Step step) { report(messageForError(error), step); }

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
    if (const int error = platform::persistFiles()) fail(error, Persist);
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string nameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How long a game waits for another's lock, and the slices of the wait: in each, the game
// blocks for up to 20 ms of real time until the lock is free, and then lets 20 ms of modeled
// time pass through the platform (16 counts of busyPause, 1.25 ms each).
constexpr float LockPatienceSeconds = 3;
constexpr int LockSliceMillis = 20;
constexpr int LockSliceCounts = 16;

// Seconds from one clock reading to a later one, across midnight too.
float secondsSince(float start) {
    const float elapsed = platform::clockSeconds() - start;
    return elapsed < 0 ? elapsed + 86400 : elapsed;
}

// A blocking wait, with a timeout, for the lock on a directory. There is no flock with a
// timeout, so the waiter blocks on the directory's changes instead (inotify): a game that lets
// the lock go closes the directory, and the lock is tried again at once. Where the system
// cannot watch the directory, the lock is tried again when the time is up.
class LockWaiter {
public:
    explicit LockWaiter(const std::string& directory) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (watch_ >= 0 && ::inotify_add_watch(watch_, directory.c_str(), IN_CLOSE | IN_MOVED_TO) < 0) {
            ::close(watch_);
            watch_ = -1;
        }
    }
    ~LockWaiter() {
        if (watch_ >= 0) ::close(watch_);
    }
    LockWaiter(const LockWaiter&) = delete;
    LockWaiter& operator=(const LockWaiter&) = delete;

    // Whether the flock on `lockFd` was taken within `millis` of real time.
    bool lockWithin(int lockFd, int millis) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(millis);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd changed{watch_, POLLIN, 0};
            if (::poll(&changed, watch_ >= 0 ? 1 : 0, static_cast<int>(left)) > 0) {
                char events[4096];
                while (::read(watch_, events, sizeof events) > 0) {
                }
            }
            if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
        }
    }

private:
    int watch_;
};

// Takes the advisory lock on the directory that holds the score file: an exclusive flock, which
// the kernel drops when the process ends, however it ends. Waits up to three seconds for another
// game to finish its rewrite; after that, or where there is no lock to be had (a directory that
// cannot be opened, a file system without locks), the rewrite goes on as if alone. True when
// the lock is held (in heldLock).
bool lockDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;  // the rewrite that follows reports what matters
    // Closed however the wait ends, also when the program is ended during it.
    struct Unlocked {
        int fd;
        ~Unlocked() {
            if (fd >= 0) ::close(fd);
        }
    } unlocked{fd};
    int taken = ::flock(fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR) taken = ::flock(fd, LOCK_EX | LOCK_NB);
    if (taken != 0 && errno == EWOULDBLOCK) {
        // Another game is rewriting. The clock is read only now, so that a rewrite that finds the
        // lock free costs no modeled time. Each slice blocks in real time, which another program
        // takes in either build, and then passes through the platform: the window handles its
        // events, and the harness's time goes on by whole slices.
        LockWaiter waiter(directory);
        const float start = platform::clockSeconds();
        while (taken != 0 && secondsSince(start) < LockPatienceSeconds) {
            if (waiter.lockWithin(fd, LockSliceMillis)) taken = 0;
            else platform::busyPause(LockSliceCounts);
        }
        if (taken != 0) {
            std::fprintf(stderr,
                         "lullaway: the score file's directory stayed locked by another program for %g s; "
                         "writing %s without the lock\n",
                         static_cast<double>(LockPatienceSeconds), ScoreFileName);
            std::fflush(stderr);
        }
    }
    if (taken != 0) return false;  // no locks on this file system, or none in time
    heldLock = std::exchange(unlocked.fd, -1);
    return true;
}

// Holds the score file's lock for its life, when there is one to be had.
class ScoreFileLock {
public:
    explicit ScoreFileLock(const std::string& directory) : held_(lockDirectory(directory)) {}
    ~ScoreFileLock() { releaseLock(); }
    ScoreFileLock(const ScoreFileLock&) = delete;
    ScoreFileLock& operator=(const ScoreFileLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

// Whether `name` is `fileName` followed by a dot and six letters or digits: the name mkstemp
// gives a rewrite's new file, and nothing else.
bool isTemporaryName(std::string_view name, std::string_view fileName) {
    if (name.size() != fileName.size() + 7 || name.substr(0, fileName.size()) != fileName ||
        name[fileName.size()] != '.')
        return false;
    for (const char c : name.substr(fileName.size() + 1)) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

// Whether the new file at `name` in the directory is a leftover: a regular file whose writer is
// gone. A rewrite holds a flock on its new file while it writes it, and the kernel drops the lock
// of a writer that is killed, so a file whose lock can be taken has no live writer. One whose
// lock is taken belongs to a rewrite still going on, one that went on without the directory's lock.
bool isLeftover(int directoryFd, const char* name) {
    const int fd = ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;  // a link, or a file this player may not open: not ours to judge
    struct stat info {};
    const bool leftover = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return leftover;
}

// Removes the new files that rewrites killed before their rename left in the locked directory:
// regular files of exactly the name mkstemp gives, with no live writer. Directories, links and
// look-alikes stay. Nothing here can fail the rewrite: a file that cannot be removed stays.
void removeLeftovers(const std::string& fileName) {
    const int fd = ::openat(heldLock, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* const directory = ::fdopendir(fd);
    if (directory == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (isTemporaryName(entry->d_name, fileName) && isLeftover(fd, entry->d_name))
            (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(directory);
}

// The rewrite itself, under the lock when it could be had.
void rewrite(const std::string& target, const HighScoreTable& table, bool locked) {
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

    // Without the lock another game may be writing its new file right now: nothing is removed.
    if (locked) removeLeftovers(nameOf(target));

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return rewriteInPlace(target, bytes);
        fail(error, CreateNew);
    }
    // Locked while it is written, so that another game's clean-up can tell it from a leftover
    // (nobody else has the file yet, so this cannot wait).
    (void)::flock(fd, LOCK_EX | LOCK_NB);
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
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    // Where the platform keeps files elsewhere (a browser's storage), the game waits until it has.
    if (const int error = platform::persistFiles()) fail(error, Persist);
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
            const int why = errno;
            ::close(fd);
            errno = why;
            return n == 0;
        }
    }
}

}  // namespace

bool namesTheScoreFile(const std::string& path) {
    struct stat file {}, scoreFile {};
    if (::stat(path.c_str(), &file) == 0 && ::stat(ScoreFileName, &scoreFile) == 0)
        return file.st_dev == scoreFile.st_dev && file.st_ino == scoreFile.st_ino;
    // One of them is not there yet: the same place is the same folder and the same name.
    std::error_code failed;
    auto place = [&failed](const std::string& name) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(name, failed), failed);
    };
    const std::filesystem::path here = place(path);
    const std::filesystem::path scores = place(targetPath());
    return !failed && here == scores;
}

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
    if (!table) report("Input past end of file", InputPastEnd);
    return *table;
}

void updateScoreFile(const std::function<std::optional<HighScoreTable>(const HighScoreTable& now)>& change) {
    const std::string target = targetPath();
    const ScoreFileLock lock(directoryOf(target));
    if (const std::optional<HighScoreTable> changed = change(readScoreFile())) rewrite(target, *changed, lock.held());
}

void writeScoreFile(const HighScoreTable& table) {
    const std::string target = targetPath();
    const ScoreFileLock lock(directoryOf(target));
    rewrite(target, table, lock.held());
}

std::optional<std::string> currentScoreFileBytes(int& readError) {
    readError = 0;
    std::string bytes;
    if (readWhole(ScoreFileName, bytes)) return bytes;
    if (errno != ENOENT) readError = errno;
    return std::nullopt;
}

}  // namespace scores
