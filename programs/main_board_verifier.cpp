// lullaway-board-verifier: one of lullaway-board's verifiers, which the server starts itself
// (board/verifier_pool.h) and feeds games over its standard input. A program of its own, so that
// each of them holds the game and the harness and none of the server's libraries.
#include <csignal>
#include <cstdio>

#include "board/verify_worker.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("lullaway-board-verifier is started by lullaway-board, which feeds it games; it takes no options\n", stderr);
        return 2;
    }
    // The server's stop is its stop: it ends when its requests end, so SIGTERM to the whole
    // service leaves it to finish the game under way.
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    return board::runVerifyWorker(0, 1);
}
