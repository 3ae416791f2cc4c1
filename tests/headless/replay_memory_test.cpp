// The harness's memory stays flat however long a session it replays: it streams its event lines
// and keeps no copy of them. Peak memory of the lullaway-replay program is measured, never time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define LULLAWAY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LULLAWAY_UNDER_ASAN 1
#endif
#endif

namespace {

// A script of `games` games that each run out of time on level 1: 100 tones of the siren each,
// and, with no score file, a score of 0 that stores nothing.
std::string gamesScript(int games) {
    std::string script = "clock 10:00:00.00\n";
    for (int i = 0; i < games; ++i) script += "wait 3000\nkey space\nwait 1500\nkey space\nwait 20000\n";
    return script;
}

struct Measured {
    long peakKilobytes = -1;
    int exitStatus = -1;
    long toneLines = 0;
};

// Runs lullaway-replay on the script in the current directory, its output into a file; the
// peak resident memory is the child's own, from the kernel.
Measured runMeasured(const std::string& script) {
    testsupport::writeFile("games.script", script);
    Measured m;
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open("games.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::execl(LULLAWAY_REPLAY, LULLAWAY_REPLAY, "games.script", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        m.peakKilobytes = usage.ru_maxrss;
        if (WIFEXITED(status)) m.exitStatus = WEXITSTATUS(status);
    }
    std::ifstream out("games.out");
    for (std::string line; std::getline(out, line);) m.toneLines += line.rfind("tone ", 0) == 0;
    return m;
}

TEST(ReplayMemory, ThousandGamesPeakWithinTenPercentOfTenGames) {
#ifdef LULLAWAY_UNDER_ASAN
    // AddressSanitizer holds freed memory back on purpose, so the peak would measure its
    // quarantine, not the harness; the harness's code is checked under it by the other tests.
    GTEST_SKIP() << "peak memory is not the program's own under AddressSanitizer";
#endif
    testsupport::ScopedWorkDir dir;
    const Measured ten = runMeasured(gamesScript(10));
    const Measured thousand = runMeasured(gamesScript(1000));
    ASSERT_EQ(ten.exitStatus, 0);
    ASSERT_EQ(thousand.exitStatus, 0);
    EXPECT_EQ(ten.toneLines, 10 * 100);
    EXPECT_EQ(thousand.toneLines, 1000 * 100);  // every game was played to its end
    EXPECT_LE(thousand.peakKilobytes, ten.peakKilobytes * 11 / 10)
        << "10 games: " << ten.peakKilobytes << " KB, 1,000 games: " << thousand.peakKilobytes << " KB";
}

}  // namespace
