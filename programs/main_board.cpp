// lullaway-board: the shared score board server. It proves every game sent to it by replaying
// it headless before it ranks it; docs/BOARD.md describes it.
#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "programs/board_options.h"
#include "board/http_server.h"
#include "board/verifier_pool.h"

namespace {

// The verifier program, found by the path from this program's folder that the install has
// (games/ to lib/games/lullaway/), in the build as installed.
std::string verifierProgram() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return LULLAWAY_BOARD_VERIFIER;
    return (self.parent_path() / LULLAWAY_BOARD_VERIFIER).lexically_normal().string();
}

// As many verifiers as asked, or one per processor up to 8: eight verify some 800 games of the
// usual length a second, and each more holds memory of its own.
int verifierCount(int asked) { return asked > 0 ? asked : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace

int main(int argc, char** argv) {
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
        verifiers = std::make_unique<board::VerifierPool>(verifierProgram(), board::Limits{}, verifierCount(command.verifiers));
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
