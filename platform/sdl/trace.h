// The window's measurement trace: when a key came, the page changed (in real and modeled time),
// a frame was presented and what surface the window drew into, written to standard error, and
// SIGUSR1 pressing Space so that a run without a display can be driven (it is seen at the next
// wake-up: a wait on the X display's events does not end for it). Only measurement builds (-DLULLAWAY_WINDOW_TRACE,
// as bench/window_cpu.sh makes them) do anything here; in the shipped program every call is
// empty. The window backend and its video call it; the switch lives in trace.cpp alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/nanos.h"

namespace platform::sdl::trace {

// Installs the SIGUSR1 handler.
void start();
// Spaces that SIGUSR1 asked for since the last call.
int takeSignalledSpaces();
// Whether SIGUSR1 has asked for a Space not yet taken.
bool spacesWaiting();

void keyPressed(Nanos real);
// The visible page's change count has moved; seen at modeled time `modeled` (and now).
void pageChanged(Nanos modeled, std::uint64_t changes);
void firstFrame();  // stamped with the wall clock, to compare with the launch
void presented(Nanos real, std::uint64_t changes);
void surface(int width, int height, const char* format);
// A tone was handed to the sound; a buffer of sound was rendered for the device (a line when
// sound begins in it after silence, stamped with the moment of its first sample).
void toneQueued();
void rendered(const float* samples, std::size_t count, int rate);

}  // namespace platform::sdl::trace
