#include "platform/sdl/interrupt.h"

#include <csignal>
#include <cstdio>

namespace platform::sdl::interrupt {

namespace {

volatile std::sig_atomic_t interrupted = 0;
struct sigaction sdlsOwn {};

// Notes the signal, then hands it to SDL's handler, which queues the quit event.
extern "C" void noteInterrupt(int signal) {
    interrupted = 1;
    sdlsOwn.sa_handler(signal);
}

}  // namespace

void watch() {
    struct sigaction ours {};
    if (sigaction(SIGINT, nullptr, &sdlsOwn) != 0) return;
    // Ignored (a job started in the background), it stays ignored; with SDL's handlers turned off
    // (SDL_NO_SIGNAL_HANDLERS) the default already ends the game as SIGINT does.
    if (sdlsOwn.sa_handler == SIG_IGN || sdlsOwn.sa_handler == SIG_DFL || (sdlsOwn.sa_flags & SA_SIGINFO) != 0) return;
    ours.sa_handler = noteInterrupt;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGINT, &ours, nullptr);
}

bool came() { return interrupted != 0; }

void endBySignal() {
    std::fflush(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

}  // namespace platform::sdl::interrupt
