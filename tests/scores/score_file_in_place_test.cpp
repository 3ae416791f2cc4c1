// The rewrite in place, in a directory the player may not change with a score file the player
// may write: killed at each of its writes (every call that changes a file, opens included), the
// file always holds ten whole entries, the old ten or the new ten, and a reader stopped between
// any two calls reads one of them too. The game's part runs in a child process traced by the
// test, as nobody when the test runs as root (root may make files in any directory).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/headless/replay.h"
#include "scores/score_file.h"
#include "support/test_support.h"
#include "support/unprivileged.h"

namespace scores {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// The calls that change a file or what a name points to.
bool changesFiles(std::uint64_t call) {
    static const std::set<long> calls = {
        SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_ftruncate, SYS_fsync, SYS_fdatasync,
        SYS_openat, SYS_renameat, SYS_renameat2, SYS_unlinkat,
#ifdef SYS_open
        SYS_open, SYS_rename, SYS_unlink, SYS_creat,
#endif
    };
    return calls.contains(static_cast<long>(call));
}

struct TracedRun {
    bool finished = false;   // the child ended by itself before the k-th call
    int changes = 0;          // the calls that change files it made (up to the kill)
    std::vector<std::string> seen;  // the file at every stop, as a reader would have found it
};

// Runs writeScoreFile(table) as the player in `directory`, killed right after its k-th call that
// changes a file; the file is looked at before and after every such call.
TracedRun runKilledAfter(int k, const std::string& directory, const HighScoreTable& table) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testsupport::becomeUnprivileged() || ::chdir(directory.c_str()) != 0) _exit(3);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        platform::headless::replay("wait 100000\n", [&] { writeScoreFile(table); });
        _exit(0);
    }
    TracedRun run;
    int status = 0;
    ::waitpid(child, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    const std::string file = directory + "/lullaway.scr";
    std::uint64_t call = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        __ptrace_syscall_info info{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            call = info.entry.nr;
            if (changesFiles(call)) run.seen.push_back(readFile(file));
            continue;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT || !changesFiles(call)) continue;
        run.seen.push_back(readFile(file));
        if (++run.changes == k) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
    }
    return run;
}

HighScoreTable namedTable(const std::string& stem, float top) {
    HighScoreTable t;
    for (int i = 0; i < TableSize; ++i) t.entries[i] = {stem + std::to_string(i + 1), top - 10 * static_cast<float>(i)};
    return t;
}

TEST(ScoreFileInPlace, KilledAtEachWriteTheFileHoldsTheOldTenOrTheNewTen) {
    struct Case {
        const char* what;
        HighScoreTable old, next;
    };
    const Case cases[] = {
        {"a shorter table over a longer one", namedTable("a player with a rather long name ", 900), namedTable("b", 800)},
        {"a longer table over a shorter one", namedTable("c", 700), namedTable("a player with a rather long name ", 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedWorkDir dir;
        testsupport::openToPlayer(".");
        fs::create_directory("shared");
        const std::string shared = fs::absolute("shared").string();
        writeFile("shared/lullaway.scr", scoreFileBytes(c.old));
        // The player may write the file but make nothing beside it.
        ::chmod("shared/lullaway.scr", 0666);
        ::chmod("shared", ::geteuid() == 0 ? 0755 : 0555);
        const ino_t inode = testsupport::inodeOf("shared/lullaway.scr");

        int k = 1;
        for (; k < 200; ++k) {
            SCOPED_TRACE("killed after write " + std::to_string(k));
            const TracedRun run = runKilledAfter(k, shared, c.next);
            for (const std::string& bytes : run.seen) {
                const std::optional<HighScoreTable> read = parseScoreFile(bytes);
                ASSERT_TRUE(read && (*read == c.old || *read == c.next)) << "a reader found: " << bytes;
            }
            const std::optional<HighScoreTable> after = parseScoreFile(readFile("shared/lullaway.scr"));
            ASSERT_TRUE(after && (*after == c.old || *after == c.next)) << readFile("shared/lullaway.scr");
            if (run.finished) break;
        }
        ASSERT_LT(k, 200);
        EXPECT_GT(k, 3);  // it was killed at every one of its writes, and there were some
        EXPECT_EQ(readFile("shared/lullaway.scr"), scoreFileBytes(c.next));
        EXPECT_EQ(testsupport::inodeOf("shared/lullaway.scr"), inode);  // in place, not renamed
        EXPECT_EQ(std::distance(fs::directory_iterator("shared"), fs::directory_iterator()), 1);
        ::chmod("shared", 0755);
    }
}

}  // namespace
}  // namespace scores
