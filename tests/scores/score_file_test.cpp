// The score file on the disk: a missing file reads as the reset table, a rewrite is atomic and
// leaves nothing behind, and each failure stops the program with its message and its own
// address while the old file stays whole. Each test runs in a scratch directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "scores/score_file.h"
#include "support/test_support.h"
#include "support/unprivileged.h"

namespace scores {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// Differs from the reset table in its first two entries, so a test can tell a write that took
// effect from a file still holding the reset scores.
HighScoreTable someTable() {
    HighScoreTable t = resetTable();
    t.entries[0] = {"Alice", 980};
    t.entries[1] = {"Bob", 715};
    return t;
}

// The directory iterator gives names in no set order, so they are sorted; otherwise two listings
// of the same files could compare unequal.
std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers a resource limit for its life (and ignores SIGXFSZ, so that a file size limit makes
// writes fail instead of killing the test).
class ScopedLimit {
public:
    // Only the soft limit is lowered. The hard limit stays as saved, which is what lets the
    // destructor raise the soft one again without privileges.
    ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        setrlimit(resource_, &lowered);
        // With the signal ignored, a write past RLIMIT_FSIZE returns EFBIG to the code under test,
        // which can then report it.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~ScopedLimit() {
        setrlimit(resource_, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    int resource_;
    rlimit saved_{};
    void (*oldHandler_)(int);
};

// How a run on the headless machine ended: its events, its status and the report's address.
struct Ending {
    std::string events;
    std::optional<int> status;
    std::string address;  // "SSSS:OOOO" from the report's line on standard error
    std::string err;
};

// A negative resource means no limit; runOnMachine then builds no ScopedLimit at all.
struct Limit {
    int resource = -1;
    rlim_t value = 0;
};

// Runs `body` on the machine, under a lowered resource limit when one is given; a fatal report
// is answered by a key after its pause.
Ending runOnMachine(const std::function<void()>& body, Limit limit = {}) {
    ::testing::internal::CaptureStderr();
    // Declared outside the block so that it outlives the lowered limit. The block must close
    // before the captured text is fetched: googletest keeps it in a temporary file, which could
    // not be opened while no descriptor is free. For the same reason the capture starts before the
    // limit is set.
    platform::headless::ReplayResult result;
    {
        std::optional<ScopedLimit> lowered;
        if (limit.resource >= 0) lowered.emplace(limit.resource, limit.value);
        result = platform::headless::replay("wait 3000\nkey space\nwait 500\n", body);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The searched text is 12 characters long, so the address starts at `at + 12` and takes 9
    // characters, four digits, a colon and four digits. A run without a report gives an empty
    // address.
    const std::size_t at = err.find(" at address ");
    return {result.events, result.programStatus, at == std::string::npos ? "" : err.substr(at + 12, 9), err};
}

// The fatal event must be the very first one, and the message must end its line, so a longer
// message that merely starts the same does not pass.
bool endedWithReport(const Ending& e, const std::string& message) {
    return e.events.find(" " + message + "\n") != std::string::npos && e.events.find("fatal ") == 0 && e.status == 1;
}

TEST(ScoreFile, AMissingFileReadsAsTheResetTableAndIsNotMade) {
    testsupport::ScopedWorkDir dir;
    HighScoreTable table;
    const Ending e = runOnMachine([&] { table = readScoreFile(); });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(table, resetTable());
    EXPECT_TRUE(filesHere().empty());
}

TEST(ScoreFile, WriteMakesOrReplacesTheFileWithExactlyItsBytesAndLeavesNothingElse) {
    testsupport::ScopedWorkDir dir;
    HighScoreTable first, second;
    // One run covers both paths: the first write finds no file and the second replaces the one
    // just made.
    const Ending e = runOnMachine([&] {
        writeScoreFile(resetTable());
        first = readScoreFile();
        writeScoreFile(someTable());
        second = readScoreFile();
    });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(first, resetTable());
    EXPECT_EQ(second, someTable());
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(someTable()));
    EXPECT_EQ(filesHere(), std::vector<std::string>{"lullaway.scr"});
}

TEST(ScoreFile, ARewriteKeepsTheFilesPermissionsAndFollowsALink) {
    testsupport::ScopedWorkDir dir;
    fs::create_directory("elsewhere");
    writeFile("elsewhere/kept.scr", scoreFileBytes(resetTable()));
    // 0640 is neither the 0644 a new file commonly gets nor the 0600 of mkstemp, so a replacement
    // that failed to copy the mode would show.
    chmod("elsewhere/kept.scr", 0640);
    fs::create_symlink("elsewhere/kept.scr", "lullaway.scr");

    const Ending e = runOnMachine([] { writeScoreFile(someTable()); });
    EXPECT_EQ(e.status, 0);
    // Renaming a new file onto the link's own name would replace the link and leave the target
    // with its old bytes.
    EXPECT_TRUE(fs::is_symlink("lullaway.scr"));
    EXPECT_EQ(readFile("elsewhere/kept.scr"), scoreFileBytes(someTable()));
    struct stat info {};
    stat("elsewhere/kept.scr", &info);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fs::directory_iterator("elsewhere")->path().filename(), "kept.scr");
    // Looks in the target's directory as well, where a leftover from replacing the target could
    // lie.
    EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 1);
}

// Each failure: how the directory is prepared, what runs, the message, and the failing step
// (cases of one step share an address, different steps have different ones).
struct FailureCase {
    const char* what;
    std::function<void()> prepare;
    bool writes;
    const char* message;
    // A label of this test alone, used as the key of addressOfStep; it is never compared with the
    // program's output.
    const char* step;
    // Null means that nothing may come before the report on standard error.
    const char* reason;  // standard error's line before the report: which file, and the system's reason
    Limit limit = {};
};

// Differs from the reset table that the failing cases try to write, so a file that was replaced
// after all cannot pass for the old one.
std::string cannedBytes() { return scoreFileBytes(someTable()); }

TEST(ScoreFile, FailuresStopWithTheirMessageAndAddressAndLeaveTheOldFileWhole) {
    const std::string shortFile = "\"a\",1,\"b\",2\r\n";
    // The limits are chosen to bite: 150 bytes is less than the 241 of the reset table being
    // written, and a descriptor limit of 3 allows only numbers 0 to 2, which the standard streams
    // hold.
    const FailureCase cases[] = {
        {"a read-only file is not replaced (mode bits count, even for root)",
         [] { writeFile("lullaway.scr", cannedBytes()); chmod("lullaway.scr", 0444); }, true,
         "Path/File access error", "check", "lullaway.scr: Permission denied"},
        {"a score file that is a directory is not replaced",
         [] { fs::create_directory("lullaway.scr"); }, true, "Path/File access error", "check",
         "lullaway.scr: Is a directory"},
        {"a score file that is a directory cannot be read",
         [] { fs::create_directory("lullaway.scr"); }, false, "Path/File access error", "not a file",
         "lullaway.scr: not a regular file"},
        {"a file of four fields is damaged and kept for the player to mend",
         [&] { writeFile("lullaway.scr", shortFile); }, false, "Input past end of file", "short", nullptr},
        {"a disk that takes fewer bytes than were written",
         [] { writeFile("lullaway.scr", cannedBytes()); }, true, "Disk full", "write",
         "lullaway.scr: File too large", {RLIMIT_FSIZE, 150}},
        {"no file handle left for reading",
         [] { writeFile("lullaway.scr", cannedBytes()); }, false, "Too many files", "open",
         "lullaway.scr: Too many open files", {RLIMIT_NOFILE, 3}},
        {"no file handle left for the new file",
         [] { writeFile("lullaway.scr", cannedBytes()); }, true, "Too many files", "create",
         "lullaway.scr: Too many open files", {RLIMIT_NOFILE, 3}},
        {"the current directory is gone",
         [] { fs::create_directory("gone"); fs::current_path("gone"); fs::remove("../gone"); }, true,
         "File not found", "create", "lullaway.scr: No such file or directory"},
    };

    std::map<std::string, std::string> addressOfStep;
    std::set<std::string> addresses;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedWorkDir dir;
        c.prepare();
        // False for a directory or a missing file; those cases compare only the names, listed
        // after the preparation so that they include what it made.
        const bool present = fs::is_regular_file("lullaway.scr");
        const std::string before = present ? readFile("lullaway.scr") : "";
        const auto names = fs::exists(".") ? filesHere() : std::vector<std::string>{};

        const Ending e = runOnMachine(
            [&] {
                if (c.writes) writeScoreFile(resetTable());
                else readScoreFile();
            },
            c.limit);

        EXPECT_TRUE(endedWithReport(e, c.message)) << e.events;
        const std::string reasonLine = c.reason != nullptr ? std::string("lullaway: ") + c.reason + "\n" : "";
        // Takes everything before the report's line. For the "open" case that is "lullaway:
        // lullaway.scr: Too many open files" and a line end, since the search for "lullaway: Too
        // many files" does not match inside it.
        EXPECT_EQ(e.err.substr(0, e.err.find("lullaway: " + std::string(c.message))), reasonLine);
        if (present) {
            EXPECT_EQ(readFile("lullaway.scr"), before);
        }
        if (fs::exists(".")) {
            EXPECT_EQ(filesHere(), names);  // no new file left behind
        }
        // An assertion, because the next check indexes the fifth character.
        ASSERT_EQ(e.address.size(), 9u);
        EXPECT_EQ(e.address[4], ':');
        EXPECT_EQ(e.address.find_first_not_of("0123456789ABCDEF:"), std::string::npos);
        // The first case of a step records its address, which must be new to the set. A later case
        // finds the record and must match it: both "check" cases give one address, "write"
        // another.
        auto [known, fresh] = addressOfStep.emplace(c.step, e.address);
        if (fresh) EXPECT_TRUE(addresses.insert(e.address).second) << "another step has " << e.address;
        else EXPECT_EQ(known->second, e.address);
        chmod("lullaway.scr", 0644);
    }
}

TEST(ScoreFile, AMissingDirectoryReadsAsTheResetTable) {
    testsupport::ScopedWorkDir dir;
    fs::create_directory("gone");
    fs::current_path("gone");
    // The process stays in a directory that no longer exists. Reading there counts as a missing
    // file, while writing is the "File not found" failure above.
    fs::remove("../gone");
    HighScoreTable table;
    EXPECT_EQ(runOnMachine([&] { table = readScoreFile(); }).status, 0);
    EXPECT_EQ(table, resetTable());
}

TEST(ScoreFile, AWritableFileInADirectoryThatRefusesNewFilesIsRewrittenInPlace) {
    // Root may make files in any directory: the game's part runs as nobody then.
    testsupport::ScopedWorkDir dir;
    testsupport::openToPlayer(".");
    fs::create_directory("shared");
    writeFile("shared/lullaway.scr", scoreFileBytes(resetTable()));
    chmod("shared/lullaway.scr", 0666);
    // Mode 0555 lets others enter but not create or rename files here, while 0666 keeps the file
    // itself writable.
    chmod("shared", 0555);
    const ino_t inode = testsupport::inodeOf("shared/lullaway.scr");
    // Giving up privileges would last for the rest of the process, so a child does it and the
    // parent keeps its own rights.
    const pid_t child = fork();
    if (child == 0) {
        // Status 3 marks a failed setup and 4 a run without a program status, so neither passes
        // for success. _exit skips the exit handlers and buffers inherited from the parent.
        if (!testsupport::becomeUnprivileged() || chdir("shared") != 0) _exit(3);
        const auto result = platform::headless::replay("wait 100\n", [] { writeScoreFile(someTable()); });
        _exit(result.programStatus.value_or(4));
    }
    int status = -1;
    waitpid(child, &status, 0);
    chmod("shared", 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile("shared/lullaway.scr"), scoreFileBytes(someTable()));
    // A replacement by rename would bring a new inode; the same one shows that the bytes went into
    // the existing file.
    EXPECT_EQ(testsupport::inodeOf("shared/lullaway.scr"), inode);
}

TEST(ScoreFile, OperatingSystemErrorsMapToTheGamesMessages) {
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "File not found"},        {EACCES, "Path/File access error"}, {EPERM, "Path/File access error"},
        {EROFS, "Path/File access error"}, {EISDIR, "Path/File access error"}, {EMFILE, "Too many files"},
        {ENFILE, "Too many files"},        {ENOSPC, "Disk full"},              {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},              {EBUSY, "Permission denied"},       {EIO, "Path/File access error"},
    };
    // Compares the text, not the pointers. EFBIG is the error that the file size limit provokes in
    // the "write" case above.
    for (const auto& [error, message] : cases) EXPECT_STREQ(messageForError(error), message) << error;
}

}  // namespace
}  // namespace scores
