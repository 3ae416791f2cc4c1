// Measurement builds only (compiled with -DLULLAWAY_WINDOW_TRACE, as bench/window_cpu.sh does):
// the window backend writes when the page changed, was presented and how, to standard error.
// The shipped program writes nothing.
#pragma once

#ifdef LULLAWAY_WINDOW_TRACE
#include <cstdio>
#define WINDOW_TRACE(...) std::fprintf(stderr, __VA_ARGS__)
#else
#define WINDOW_TRACE(...) ((void)0)
#endif
