// How long lullaway-replay takes for a replay that films nothing: a one-line script (`wait 0`)
// run RUNS times (200 unless given), each from its start to its exit, measured from outside the
// process so that loading its shared libraries counts. Prints the median and the 10th and 90th
// percentiles. Never run by ctest: timing is measured, not asserted.
//
//   build/bench/bench_replay_start [build/lullaway-replay] [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One run with standard output and error thrown away; its time in milliseconds, or a negative
// number when it could not start or did not end with status 0.
double timedRun(const std::string& program, const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(script.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(const std::vector<double>& sorted, double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = std::filesystem::absolute(argc > 1 ? argv[1] : "build/lullaway-replay").string();
    const int runs = argc > 2 ? std::atoi(argv[2]) : 200;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be a whole number above 0\n");
        return 2;
    }

    // The runs happen in a folder of their own: a replay reads the score file where it runs.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("bench_replay_start." + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    std::ofstream("one_line.script") << "wait 0\n";

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = timedRun(program, "one_line.script");
        if (ms < 0) {
            std::fprintf(stderr, "%s one_line.script did not start or did not end with status 0\n", program.c_str());
            std::filesystem::remove_all(work);
            return 1;
        }
        times.push_back(ms);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);

    std::sort(times.begin(), times.end());
    std::printf("lullaway-replay of a one-line script, %d runs: median %.2f ms (10th percentile %.2f, 90th %.2f)\n",
                runs, percentile(times, 0.5), percentile(times, 0.1), percentile(times, 0.9));
    return 0;
}
