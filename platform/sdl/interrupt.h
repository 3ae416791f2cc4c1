// Ctrl+C in a terminal. SDL turns SIGINT, like SIGTERM and the close button, into its quit
// event; this tells them apart, so that an interrupted game ends as an interrupted program does:
// its status is the signal's (130 in a shell), and a script that ran it stops too.
#pragma once

namespace platform::sdl::interrupt {

// Notes a SIGINT before SDL's own handler sees it. Called once SDL has installed that handler.
void watch();
// Whether a SIGINT has come since watch().
bool came();
// Ends the process by SIGINT itself, with the default action, after flushing the standard
// streams; returns only if SIGINT cannot end it.
void endBySignal();

}  // namespace platform::sdl::interrupt
