// The score board under load, on the loopback only, bounded in count and time: a whole 35-level
// winning game verified on one core; verified submissions a second with a realistic mix (most
// games end in levels 3 to 12) against the real lullaway-board program on SQLite and on a
// PostgreSQL of its own that waits for the disk; top-10 reads a second; the memory of the server
// and its verifiers; then the figures beside the goals, in the table docs/BOARD.md shows.
// Run by hand: build/bench/bench_board_load [SECONDS]   (each load phase runs SECONDS, 5 unless given)
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/verifier.h"
#include "board_process.h"
#include "postgres_server.h"
#include "recorded_games.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double millisSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The first three figures of /proc/loadavg: other work on the machine while this one ran.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

// The real server, its challenges at the recordings' clock, and its memory with its verifiers'.
struct Server : boardtest::BoardProcess {
    explicit Server(const std::string& db) : BoardProcess(db, {"--challenge-clock", boardtest::TestClock}) {}
    ~Server() { end(SIGTERM); }
    // The server and its verifiers: the peak resident sizes added up (shared pages counted in each
    // process), the server's own and the verifiers' count among them, and the proportional size
    // now (each shared page divided among its sharers).
    struct Memory {
        long peak = 0, serverPeak = 0, proportional = 0;
        int verifiers = 0;
    };
    Memory memoryKilobytes() const {
        Memory m;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream status(entry.path() / "status");
            long hwm = 0, parent = 0, self = 0;
            for (std::string line; std::getline(status, line);) {
                if (line.starts_with("VmHWM:")) hwm = std::stol(line.substr(6));
                if (line.starts_with("PPid:")) parent = std::stol(line.substr(5));
                if (line.starts_with("Pid:")) self = std::stol(line.substr(4));
            }
            if (self != pid() && parent != pid()) continue;
            m.peak += hwm;
            if (self == pid()) m.serverPeak = hwm;
            else ++m.verifiers;
            std::ifstream rollup(entry.path() / "smaps_rollup");
            for (std::string line; std::getline(rollup, line);)
                if (line.starts_with("Pss:")) m.proportional += std::stol(line.substr(4));
        }
        return m;
    }
};

// Processor time so far, in milliseconds, of the server itself and of its verifiers.
std::pair<double, double> cpuMillis(pid_t server) {
    double own = 0, verifiers = 0;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string text;
        if (!std::getline(in, text)) continue;
        const std::size_t close = text.rfind(')');  // the name may hold blanks
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long parent = 0, user = 0, system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 4) parent = std::stol(field);
            if (i == 14) user = std::stol(field);
            if (i == 15) system = std::stol(field);
        }
        const long self = std::atol(entry.path().filename().c_str());
        if (self == server) own = double(user + system) * tick;
        else if (parent == server) verifiers += double(user + system) * tick;
    }
    return {own, verifiers};
}

// Levels won: most games end in levels 3 to 12, a few sooner, a few later, now and then a victory.
int realisticLevelsWon(std::mt19937& random) {
    const int r = int(random() % 100);
    if (r < 80) return 2 + int(random() % 10);
    if (r < 90) return int(random() % 2);
    if (r < 99) return 12 + int(random() % 23);
    return 35;
}

struct Load {
    double perSecond = 0, p50 = 0, p99 = 0;
    int done = 0, failed = 0;
};

// `threads` clients, each with one kept-alive connection, doing `one` until `seconds` pass or
// `most` requests are done.
template <typename One>
Load run(int port, int threads, double seconds, int most, One one) {
    std::atomic<int> started{0};
    std::mutex mutex;
    std::vector<double> latencies;
    Load load;
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::mt19937 random{unsigned(t)};
            std::vector<double> mine;
            int failed = 0;
            while (millisSince(start) < seconds * 1000 && started++ < most) {
                const auto t0 = Clock::now();
                if (one(c, random)) mine.push_back(millisSince(t0));
                else ++failed;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            load.failed += failed;
        });
    }
    for (std::thread& c : clients) c.join();
    const double elapsed = millisSince(start) / 1000;
    load.done = int(latencies.size());
    load.perSecond = load.done / elapsed;
    load.p50 = quantile(latencies, 0.5);
    load.p99 = quantile(latencies, 0.99);
    return load;
}

struct ServerFigures {
    std::string what;
    Load submissions, reads;
    Server::Memory memory;
};

ServerFigures measureServer(const char* what, const std::string& db, const std::vector<std::string>& games, double seconds) {
    Server server(db);
    std::printf("%-11s | load average %s before\n", what, loadAverage().c_str());
    const int threads = int(std::max(4u, std::thread::hardware_concurrency()));
    // Each game's request, but for its challenge, is written once: the generator shares the
    // machine's processors with the server, so it spends as little of them as it can.
    std::vector<std::string> bodies;
    for (const std::string& game : games) bodies.push_back(json{{"name", "Bench"}, {"recording", game}}.dump());
    const auto cpuBefore = cpuMillis(server.pid());
    const Load submissions = run(server.port(), threads, seconds, 20'000, [&](httplib::Client& c, std::mt19937& random) {
        auto ch = c.Post("/api/challenge", "", "application/json");
        if (!ch || ch->status != 200) return false;
        const std::string& rest = bodies[realisticLevelsWon(random)];
        const std::string body = "{\"challenge\":" + json(json::parse(ch->body)["id"]).dump() + "," + rest.substr(1);
        auto res = c.Post("/api/games", body, "application/json");
        return res && res->status == 201;
    });
    const auto cpuAfter = cpuMillis(server.pid());
    std::printf("%-11s | processor time a submission: the server %.2f ms, its verifiers %.2f ms\n", what,
                (cpuAfter.first - cpuBefore.first) / std::max(1, submissions.done),
                (cpuAfter.second - cpuBefore.second) / std::max(1, submissions.done));
    const Load reads = run(server.port(), threads * 2, seconds, 400'000, [](httplib::Client& c, std::mt19937&) {
        auto res = c.Get("/api/scores?limit=10");
        return res && res->status == 200;
    });
    const auto memory = server.memoryKilobytes();
    std::printf("%-11s | submissions %7.0f/s  p50 %6.2f ms  p99 %6.2f ms  (%d, %d failed) | top-10 reads %8.0f/s  p99 %5.2f ms"
                "  (%d, %d failed) | memory: peak %5.1f MB summed (the server %4.1f, %d verifiers %4.1f), proportional %5.1f MB\n",
                what, submissions.perSecond, submissions.p50, submissions.p99, submissions.done, submissions.failed,
                reads.perSecond, reads.p99, reads.done, reads.failed, memory.peak / 1024.0, memory.serverPeak / 1024.0,
                memory.verifiers, (memory.peak - memory.serverPeak) / 1024.0, memory.proportional / 1024.0);
    return {what, submissions, reads, memory};
}

// The figures beside the board's goals, as docs/BOARD.md shows them.
void printTable(double verifyMedian, const std::vector<ServerFigures>& servers) {
    std::printf("\n| what | goal | measured |\n|---|---|---|\n");
    std::printf("| a whole 35-level win verified, one core | <= 50 ms median | %.1f ms median |\n", verifyMedian);
    for (const ServerFigures& f : servers)
        std::printf("| verified submissions a second, %s | >= 300/s, p99 <= 200 ms | %.0f/s, p50 %.0f ms, p99 %.0f ms |\n",
                    f.what.c_str(), f.submissions.perSecond, f.submissions.p50, f.submissions.p99);
    for (const ServerFigures& f : servers)
        std::printf("| top-10 reads a second, %s | >= 20,000/s, p99 <= 10 ms | %.0f/s, p99 %.1f ms |\n", f.what.c_str(),
                    f.reads.perSecond, f.reads.p99);
    for (const ServerFigures& f : servers)
        std::printf("| memory of one server and its %d verifiers, %s | <= 100 MB | %.0f MB peak resident summed (server %.0f),"
                    " %.0f MB proportional |\n",
                    f.memory.verifiers, f.what.c_str(), f.memory.peak / 1024.0, f.memory.serverPeak / 1024.0,
                    f.memory.proportional / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5;
    std::signal(SIGPIPE, SIG_IGN);
    char folder[] = "/tmp/lullaway-bench-board-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;

    std::printf("recording the games (the scripted player, levels 0 to 35 won)...\n");
    std::vector<std::string> games;
    for (int won = 0; won <= 35; ++won) games.push_back(boardtest::recordedGame(won, "Bench"));

    // One core: the verifier alone, a whole winning game. The cores given (by taskset, say) are
    // given back after.
    cpu_set_t given;
    sched_getaffinity(0, sizeof given, &given);
    int first = 0;
    while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &given)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof one, &one);
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const auto t0 = Clock::now();
        const board::Verdict v = board::verifyGame(games[35], boardtest::TestClock, board::Limits{});
        times.push_back(millisSince(t0));
        if (!v.accepted() || v.how != "victory") {
            std::printf("the winning game was not accepted: %s\n", v.message.c_str());
            return 1;
        }
    }
    // The realistic mix on the same core: what one verifier does in a second.
    std::mt19937 random{7};
    const auto mixStart = Clock::now();
    constexpr int MixGames = 200;
    for (int i = 0; i < MixGames; ++i) board::verifyGame(games[realisticLevelsWon(random)], boardtest::TestClock, board::Limits{});
    const double mixMean = millisSince(mixStart) / MixGames;
    std::printf("nproc %u (%d given), load average %s | a whole 35-level win verified on one core: median %.2f ms, fastest %.2f ms (21 runs)"
                " | the realistic mix: %.2f ms a game, %.0f games a second a core\n",
                std::thread::hardware_concurrency(), CPU_COUNT(&given), loadAverage().c_str(), quantile(times, 0.5), quantile(times, 0), mixMean,
                1000 / mixMean);
    sched_setaffinity(0, sizeof given, &given);

    std::vector<ServerFigures> servers;
    servers.push_back(measureServer("SQLite", std::string(folder) + "/board.sqlite", games, seconds));
    boardtest::PostgresServer::waitForTheDisk();  // as a board's database does: every commit on the disk
    if (boardtest::PostgresServer* pg = boardtest::PostgresServer::shared()) servers.push_back(measureServer("PostgreSQL", pg->freshDatabase(), games, seconds));
    else std::printf("PostgreSQL: not measured: %s\n", boardtest::PostgresServer::why().c_str());
    printTable(quantile(times, 0.5), servers);
    std::printf("(nproc %u, load average %s at the end)\n", std::thread::hardware_concurrency(), loadAverage().c_str());
    if (chdir("/") == 0) std::filesystem::remove_all(folder);
    return 0;
}
