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

// The locks this game holds: on the score file's directory, and on the score file itself (the
// file as it is now: a rewrite's rename puts a new file in its place); descriptors, or -1.
int heldLock = -1;
int heldFileLock = -1;
bool directoryTimedOut = false;  // the last wait for the directory's lock ran out of patience

void releaseLock() {
    if (heldLock >= 0) ::close(heldLock);  // closing the last descriptor releases the flock
    if (heldFileLock >= 0) ::close(heldFileLock);
    heldLock = heldFileLock = -1;
}

// The lock is let go before the report, which waits for a key: another game must not wait on a
// report that nobody reads.
[[noreturn]] void report(const char* message, Step step) {
    releaseLock();
    platform::fatalError(message, Segment, step);
}

// The report's message says what failed in the game's words; standard error also says which
// file and the system's reason.
[[noreturn]] void failOn(const std::string& path, int error, Step step, const char* reason = nullptr) {
    std::fprintf(stderr, "lullaway: %s: %s\n", path.c_str(), reason != nullptr ? reason : std::strerror(error));
    report(messageForError(error), step);
}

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

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string nameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the system would follow the link at `link` (already lstat'ed as `info`) under the rule
// of fs.protected_symlinks, whether or not this system applies it: a link in a sticky directory
// that anyone may write is followed only when the player owns it or the directory's owner does.
// Anyone may plant a link in such a directory, and a link of another user's there, named
// lullaway.scr, would make the player's game rewrite whatever file of the player's it names.
bool mayFollow(const std::string& link, const struct stat& info) {
    struct stat directory {};
    if (::stat(directoryOf(link).c_str(), &directory) != 0) return false;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || info.st_uid == ::geteuid() || info.st_uid == directory.st_uid;
}

// The file the score file's name stands for: itself, or the end of its chain of symbolic links,
// each followed only where the system would follow it; a dangling link gives the file it would
// name, which the first rewrite makes (the link stays a link). Nothing when a link may not be
// followed (too many links count as one that may not).
std::optional<std::string> targetPath() {
    std::string path = ScoreFileName;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // A real file, or nothing yet: the whole path, so that the lock and the new file
            // are where the file is.
            if (links == 0) return path;
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                path = resolved;
                std::free(resolved);
            }
            return path;
        }
        if (!mayFollow(path, info)) return std::nullopt;
        std::string to(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0) return std::nullopt;
        to.resize(static_cast<std::size_t>(n));
        path = to.front() == '/' || path.find('/') == std::string::npos ? to : directoryOf(path) + "/" + to;
    }
    return std::nullopt;
}

// The file a rewrite or a read goes to; a link that may not be followed stops the program here.
std::string followedTarget(Step step) {
    if (std::optional<std::string> target = targetPath()) return *target;
    failOn(ScoreFileName, EACCES, step, "a link that another user made in a shared directory; not followed");
}

// How long a game waits for another's lock, and the slices of the wait: in each, the game
// blocks for up to 20 ms of real time until the lock is free, and then lets 20 ms of modeled
// time pass through the platform (16 counts of busyPause, 1.25 ms each).
constexpr float LockPatienceSeconds = 3;
constexpr int LockSliceMillis = 20;
constexpr int LockSliceCounts = 16;
// How often an entry is merged again into a file another game rewrote while it was written.
constexpr int MergeTries = 100;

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

    // Whether the flock (`operation`) on `lockFd` was taken within `millis` of real time.
    bool lockWithin(int lockFd, int operation, int millis) {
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
            if (::flock(lockFd, operation | LOCK_NB) == 0) return true;
        }
    }

private:
    int watch_;
};

// Takes a flock (`operation`: LOCK_EX or LOCK_SH) on `fd`, waiting up to three seconds of the
// game's clock when another program holds it, woken by the changes in `directory`. True when
// taken; false on a file system without locks, or when the time ran out (`timedOut`).
bool takeLock(int fd, int operation, const std::string& directory, bool& timedOut,
              float patience = LockPatienceSeconds) {
    timedOut = false;
    int taken = ::flock(fd, operation | LOCK_NB);
    while (taken != 0 && errno == EINTR) taken = ::flock(fd, operation | LOCK_NB);
    if (taken != 0 && errno == EWOULDBLOCK) {
        // Another game is rewriting. The clock is read only now, so that a lock found free costs
        // no modeled time. Each slice blocks in real time, which another program takes in either
        // build, and then passes through the platform: the window handles its events, and the
        // harness's time goes on by whole slices.
        LockWaiter waiter(directory);
        const float start = platform::clockSeconds();
        while (taken != 0 && secondsSince(start) < patience) {
            if (waiter.lockWithin(fd, operation, LockSliceMillis)) taken = 0;
            else platform::busyPause(LockSliceCounts);
        }
        timedOut = taken != 0;
    }
    return taken == 0;
}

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
    bool timedOut = false;
    directoryTimedOut = false;
    if (!takeLock(fd, LOCK_EX, directory, timedOut)) {
        directoryTimedOut = timedOut;
        if (timedOut) {
            std::fprintf(stderr,
                         "lullaway: the score file's directory stayed locked by another program for %g s; "
                         "writing %s without the lock\n",
                         static_cast<double>(LockPatienceSeconds), ScoreFileName);
            std::fflush(stderr);
        }
        return false;  // no locks on this file system, or none in time
    }
    heldLock = std::exchange(unlocked.fd, -1);
    return true;
}

// What a rewrite saw of the file when it read it: its bytes, or no file at all. Compared by
// content, since a replaced file may have the old one's inode number, size and times again.
struct Seen {
    bool exists = false;
    std::string bytes;
    bool operator==(const Seen&) const = default;
};

bool readWhole(const char* path, std::string& bytes);

Seen seenNow(const std::string& target) {
    Seen seen;
    seen.exists = readWhole(target.c_str(), seen.bytes) || errno != ENOENT;
    return seen;
}

// pwrite of all bytes at `offset`; the error number of the failure, or 0.
int writeAllAt(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Rewrites the existing file in place: only when its directory refuses a new file but the file
// itself may be written, so that a score file in a shared read-only directory still takes scores.
// No moment shows fewer than the old ten or the new ten entries, to a reader or after a crash:
//   1. a new table longer than the old file first makes its room: byte 26s after the old end,
//      which the reader never reads (it stops at the first one), so the file still reads as the
//      old table; a disk that cannot take them is found here, and the old length is put back;
//   2. one write puts the new table over the old bytes from the start, followed by one byte 26
//      when the old file was longer: from then on the file reads as the new table, and the old
//      bytes behind it are never read;
//   3. the file is shortened to the new table and flushed.
// Readers take a shared lock on the file, this an exclusive one for the few writes, so that no
// reader takes in the bytes of a write half done.
bool rewriteInPlace(const std::string& target, const std::string& bytes, const Seen* expected) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) failOn(target, errno, OpenInPlace);
    struct stat info {};
    if (::fstat(fd, &info) != 0) failOn(target, closeAfter(fd, errno), OpenInPlace);
    if (!S_ISREG(info.st_mode)) failOn(target, closeAfter(fd, EACCES), OpenInPlace);
    bool timedOut = false;
    // Readers wait a write's length at most. Under the file's own lock (held on another
    // descriptor, which a second flock of this game's would wait on) readers wait already.
    if (heldFileLock < 0) (void)takeLock(fd, LOCK_EX, directoryOf(target), timedOut);
    if (expected != nullptr && !(seenNow(target) == *expected)) {
        ::close(fd);
        return false;  // another game rewrote it since it was read: read and merge again
    }

    const off_t oldSize = info.st_size;
    const off_t newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        const std::string room(static_cast<std::size_t>(newSize - oldSize), '\x1a');
        if (const int error = writeAllAt(fd, room, oldSize)) {
            (void)::ftruncate(fd, oldSize);
            failOn(target, closeAfter(fd, error), WriteInPlace);
        }
    }
    const std::string table = newSize < oldSize ? bytes + '\x1a' : bytes;
    if (const int error = writeAllAt(fd, table, 0)) failOn(target, closeAfter(fd, error), WriteInPlace);
    if (const int error = flush(fd)) failOn(target, closeAfter(fd, error), FlushInPlace);
    // The table is whole before this; a file that cannot be shortened still reads as it.
    if (newSize < oldSize && ::ftruncate(fd, newSize) == 0) (void)flush(fd);
    if (const int error = closeAfter(fd, 0)) failOn(target, error, CloseInPlace);
    if (const int error = platform::persistFiles()) failOn(target, error, Persist);
    return true;
}

// Takes the exclusive flock on the score file itself, as it is now: every rewrite takes it
// besides the directory's, so that games that cannot take the directory's lock (a directory they
// may not read) still exclude each other and those that can. A rewrite puts a new file in the
// old one's place, so a lock taken on a file that has been replaced meanwhile is let go and taken
// again on the new one. Nothing when there is no file yet (nothing to lock: the first rewrite of
// a fresh file goes on without it), no locks on this file system, or none in `patience`.
void lockFileItself(const std::string& target, float patience) {
    for (int tries = 0; tries < 100; ++tries) {
        // Only a regular file is opened: a device in its place is not touched (the rewrite refuses it).
        struct stat first {};
        if (::stat(target.c_str(), &first) != 0 || !S_ISREG(first.st_mode)) return;
        const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        bool timedOut = false;
        struct stat locked {}, now {};
        if (!takeLock(fd, LOCK_EX, directoryOf(target), timedOut, patience) || ::fstat(fd, &locked) != 0) {
            ::close(fd);
            return;
        }
        if (::stat(target.c_str(), &now) == 0 && now.st_dev == locked.st_dev && now.st_ino == locked.st_ino) {
            heldFileLock = fd;
            return;
        }
        ::close(fd);  // replaced while it was waited for: the new file is the one to lock
    }
}

// Holds the score file's locks for its life, when there are any to be had.
class ScoreFileLock {
public:
    explicit ScoreFileLock(const std::string& target) : held_(lockDirectory(directoryOf(target))) {
        // After three seconds on the directory's lock the holder is stuck: the file's is only tried.
        lockFileItself(target, held_ || !directoryTimedOut ? LockPatienceSeconds : 0);
    }
    ~ScoreFileLock() {
        releaseLock();
        directoryTimedOut = false;
    }
    ScoreFileLock(const ScoreFileLock&) = delete;
    ScoreFileLock& operator=(const ScoreFileLock&) = delete;
    // Whether the directory's lock is held (the leftovers may then be removed).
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

// The rewrite itself, under the lock when it could be had. With `expected` (what the table was
// read from), the file is first checked to be still that one just before it is replaced: if
// another game has rewritten it meanwhile (one that went on without the lock, or without any),
// nothing is replaced and the result is false, for the caller to read and merge again.
bool rewrite(const std::string& target, const HighScoreTable& table, bool locked, const Seen* expected = nullptr) {
    const std::string bytes = scoreFileBytes(table);

    // The existing file is checked first: one that may not be written is not replaced behind the
    // player's back. Mode bits count even for a user (root) whom the system lets write anything.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) failOn(target, errno, CheckTarget);
    if (exists) {
        if (S_ISDIR(old.st_mode)) failOn(target, EISDIR, CheckTarget);
        if (!S_ISREG(old.st_mode)) failOn(target, EACCES, CheckTarget);
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) failOn(target, EACCES, CheckTarget);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failOn(target, errno, CheckTarget);
    }

    // Without the lock another game may be writing its new file right now: nothing is removed.
    if (locked) removeLeftovers(nameOf(target));

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return rewriteInPlace(target, bytes, expected);
        failOn(target, error, CreateNew);
    }
    // Locked while it is written, so that another game's clean-up can tell it from a leftover
    // (nobody else has the file yet, so this cannot wait).
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    // The new file keeps the old one's owner and group where the player may give them (root
    // playing once in another user's directory leaves the file that user's; a player keeps a
    // shared file's group if a member of it), then gets its permissions, or those a newly made
    // file would have (after the owner, which may clear the set-id bits).
    if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~currentUmask()));

    auto abandon = [&](int error, Step step) {
        ::unlink(temporary.c_str());
        failOn(target, error, step);
    };
    if (const int error = writeAll(fd, bytes)) abandon(closeAfter(fd, error), WriteNew);
    if (const int error = flush(fd)) abandon(closeAfter(fd, error), FlushNew);
    if (const int error = closeAfter(fd, 0)) abandon(error, CloseNew);
    if (expected != nullptr && !(seenNow(target) == *expected)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) abandon(errno, RenameNew);

    // The rename itself is flushed with the directory; the file is whole whether or not this works.
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    // Where the platform keeps files elsewhere (a browser's storage), the game waits until it has.
    if (const int error = platform::persistFiles()) failOn(target, error, Persist);
    return true;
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
    const std::filesystem::path scores = place(targetPath().value_or(ScoreFileName));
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
    const std::string target = followedTarget(OpenForReading);
    // Not blocking on open, so that a pipe or device put in the file's place cannot hang the game.
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return resetTable();  // a fresh install has no file yet
    if (fd < 0) failOn(ScoreFileName, errno, OpenForReading);

    struct stat info {};
    if (::fstat(fd, &info) != 0) failOn(ScoreFileName, closeAfter(fd, errno), Reading);
    if (!S_ISREG(info.st_mode)) failOn(ScoreFileName, closeAfter(fd, EACCES), NotAFile, "not a regular file");
    // A rewrite in place (in a directory that refuses new files) holds the file's lock for its
    // few writes: the table is read whole, not half rewritten.
    bool timedOut = false;
    // A holder already found stuck on the directory's lock is not waited for again.
    if (heldFileLock < 0) (void)takeLock(fd, LOCK_SH, directoryOf(target), timedOut, directoryTimedOut ? 0 : LockPatienceSeconds);

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failOn(ScoreFileName, closeAfter(fd, errno), Reading);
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
    const std::string target = followedTarget(CheckTarget);
    const ScoreFileLock lock(target);
    // Under the locks the file cannot change between the read and the rename, except by a game
    // that went on without them; then the entry is merged into what that game stored. A few tries,
    // then the last one replaces whatever is there.
    for (int tries = 0;; ++tries) {
        const Seen seen = seenNow(target);
        const std::optional<HighScoreTable> changed = change(readScoreFile());
        if (!changed || rewrite(target, *changed, lock.held(), tries < MergeTries ? &seen : nullptr)) return;
    }
}

void writeScoreFile(const HighScoreTable& table) {
    const std::string target = followedTarget(CheckTarget);
    const ScoreFileLock lock(target);
    (void)rewrite(target, table, lock.held());
}

std::optional<std::string> currentScoreFileBytes(int& readError) {
    readError = 0;
    std::string bytes;
    // Through a link only where the game itself would follow it.
    const std::optional<std::string> target = targetPath();
    if (!target) {
        readError = EACCES;
        return std::nullopt;
    }
    if (readWhole(target->c_str(), bytes)) return bytes;
    if (errno != ENOENT) readError = errno;
    return std::nullopt;
}

}  // namespace scores
