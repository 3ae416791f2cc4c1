// lullaway-board: the shared score board server. It proves every game sent to it by replaying
// it headless before it ranks it; docs/BOARD.md describes it.
#include <csignal>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "programs/board_options.h"
#include "board/http_server.h"
#include "board/verifier_pool.h"

namespace {

// This program's own file, which the verifiers are started from.
std::string ownProgram() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), std::size_t(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    // A verifier, started by the server itself (board/verifier_pool.h). The server's stop is its
    // stop: it ends when its requests end, so SIGTERM to the whole service leaves it to finish.
    if (argc == 2 && std::string_view(argv[1]) == "--verify-worker") {
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
        return board::runVerifyWorker(0, 1);
    }
    const programs::BoardCommand command = programs::readBoardCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = programs::answerWithoutRunning("lullaway-board", command.ask, command.error, programs::boardUsage()))
        return *status;

    // SIGTERM and SIGINT are taken by one thread of their own, by sigwait, never in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<board::Store> store;
    try {
        store = board::openStore(command.db);
    } catch (const board::StoreError& error) {
        std::cerr << "lullaway-board: " << error.what() << "\n";
        return 1;
    }
    std::function<std::string()> startClock = board::randomClock;
    if (!command.challengeClock.empty()) startClock = [clock = command.challengeClock] { return clock; };
    std::unique_ptr<board::VerifierPool> verifiers;
    try {
        verifiers = std::make_unique<board::VerifierPool>(ownProgram(), board::Limits{});
    } catch (const std::runtime_error& error) {
        std::cerr << "lullaway-board: " << error.what() << "\n";
        return 1;
    }
    board::BoardService service(
        *store, board::Limits{}, [] { return std::int64_t(std::time(nullptr)); },
        [&](std::string_view recording, std::string_view clock) { return verifiers->verify(recording, clock); }, startClock);
    board::HttpServer server(service, {command.rateLimit, 0, command.pageDir, &std::cerr});
    if (server.bind(command.host, command.port) < 0) {
        std::cerr << "lullaway-board: cannot listen on " << command.host << ":" << command.port << "\n";
        return 1;
    }
    std::cerr << "lullaway-board: serving http://" << command.host << ":" << command.port << "/ from " << command.db << "\n";

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::cerr << "lullaway-board: stopping: the games under way are finished first\n";
        server.stop();
    });
    server.serve();
    // serve() also returns when the listening socket fails; the stopper is then ended by a signal of its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::cerr << "lullaway-board: stopped\n";
    return 0;
}
