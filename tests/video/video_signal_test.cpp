// A --video stopped half way by Ctrl+C, SIGTERM or SIGHUP: lullaway-replay removes the video's
// unfinished hidden file and the private folder of the recording's score table, and ends as
// that signal ends a program; nothing stays behind under any name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VideoSignals, AStoppedVideoLeavesNothingAndEndsByItsSignal) {
    testsupport::ScopedWorkDir dir;
    // Ten minutes of a level running out of time and the title screen: long enough to be filmed
    // for many seconds, from a recording with its own score table.
    testsupport::writeFile("long.rec", "version 0.0.0\nscores none\nwait 3000\nkey space\nwait 2000\nkey space\n"
                                       "wait 600000\nend\n");
    fs::create_directory("tmp");
    const std::string tmp = fs::absolute("tmp").string();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(LULLAWAY_REPLAY, LULLAWAY_REPLAY, "long.rec", "--video", "out.mp4", "--height", "240",
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        // Once the hidden file and the score folder are there, the film is under way.
        bool started = false;
        for (int i = 0; i < 1000 && !started; ++i) {
            started = namesIn(".").size() > 2 && !namesIn(tmp).empty();
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(started);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        EXPECT_EQ(namesIn("."), (std::vector<std::string>{"long.rec", "tmp"}));
        EXPECT_EQ(namesIn(tmp), std::vector<std::string>{});
    }
}

}  // namespace
