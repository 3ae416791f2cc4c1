// The score file shared and killed: (1) rewrites killed at random moments, counting torn files and
// the new files left beside the score file; (2) processes that each add 1 to a stored score
// through updateScoreFile at the same time, counting the additions stored and lost (a rewrite
// that gave up waiting for the lock says so on standard error). Every process runs the game's
// code on the headless machine.
// Then (3) the same additions in a directory the writers may not list (mode 0333: no directory
// lock for them, only the score file's own), as nobody when run as root.
// Run by hand: build/bench/bench_score_file_sharing [KILLS] [WRITERS] [ADDITIONS]
// It works in a fresh directory under $TMPDIR (or /tmp), which it removes afterwards.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/headless/replay.h"
#include "scores/score_file.h"

namespace {

namespace fs = std::filesystem;
using scores::HighScoreTable;

std::string contents(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int leftovers() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("."))
        n += entry.path().filename().string().rfind("lullaway.scr.", 0) == 0;
    return n;
}

// Runs `body` on a headless machine with time enough for anything it does.
void onMachine(const std::function<void()>& body) { platform::headless::replay("wait 100000000\n", body); }

void killedRewrites(int kills) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> micros(0, 3000);
    HighScoreTable table = scores::resetTable();
    onMachine([&] { scores::writeScoreFile(table); });
    int torn = 0, mostLeft = 0, afterKill = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            table.entries[0] = {"writer " + std::to_string(i), static_cast<float>(i)};
            onMachine([&] {
                for (;;) scores::writeScoreFile(table);
            });
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!scores::parseScoreFile(contents("lullaway.scr"))) ++torn;
        const int left = leftovers();
        afterKill += left > 0;
        if (left > mostLeft) mostLeft = left;
    }
    onMachine([&] { scores::writeScoreFile(table); });
    std::printf("killed rewrites: %d kills, %d torn files, a leftover after %d kills, at most %d at once, "
                "%d after the next rewrite\n",
                kills, torn, afterKill, mostLeft, leftovers());
}

void sharedAdditions(int writers, int additions, bool unlistable = false) {
    onMachine([] { scores::writeScoreFile(scores::resetTable()); });
    if (unlistable) {
        chmod("lullaway.scr", 0666);
        chmod(".", 0333);
    }
    const auto begin = std::chrono::steady_clock::now();
    for (int w = 0; w < writers; ++w) {
        if (fork() == 0) {
            // Root may list any directory: the writers play as nobody then.
            if (unlistable && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
            onMachine([&] {
                for (int i = 0; i < additions; ++i) {
                    scores::updateScoreFile([](const HighScoreTable& now) -> std::optional<HighScoreTable> {
                        HighScoreTable next = now;
                        next.entries[0].score += 1;
                        return next;
                    });
                }
            });
            _exit(0);
        }
    }
    for (int w = 0; w < writers; ++w) wait(nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (unlistable) chmod(".", 0755);
    std::optional<HighScoreTable> table;
    onMachine([&] { table = scores::readScoreFile(); });
    const long total = static_cast<long>(writers) * additions;
    const long stored = static_cast<long>(table->entries[0].score);
    std::printf("shared additions%s: %d processes x %d, %ld stored, %ld lost, in %.2f s\n",
                unlistable ? " in a directory they may not list" : "", writers, additions, stored, total - stored, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int writers = argc > 2 ? std::atoi(argv[2]) : 4;
    const int additions = argc > 3 ? std::atoi(argv[3]) : 500;

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/lullaway-sharing-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) return 1;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    killedRewrites(kills);
    sharedAdditions(writers, additions);
    sharedAdditions(writers, additions, true);
    fs::current_path(previous);
    fs::remove_all(dir);
    return 0;
}
