/*
 * Defines the trace functions twice, and LULLAWAY_WINDOW_TRACE picks the set: one writes lines to
 * standard error, the other has empty bodies, so callers need no conditionals. In the first set a
 * signal handler adds to an atomic counter that ordinary code polls and drains.
 */
#include "platform/sdl/trace.h"

#ifdef LULLAWAY_WINDOW_TRACE

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace platform::sdl::trace {

namespace {
std::atomic<int> spacesSignalled{0};
// Does no more than add to an atomic counter, because printing is not allowed inside a signal
// handler.
extern "C" void signalSpace(int) { spacesSignalled.fetch_add(1); }
}  // namespace

void start() { std::signal(SIGUSR1, signalSpace); }
// Reads and zeroes in one step, so a signal arriving in between is not lost.
int takeSignalledSpaces() { return spacesSignalled.exchange(0); }
bool spacesWaiting() { return spacesSignalled.load() > 0; }

void keyPressed(Nanos real) { std::fprintf(stderr, "key %lld\n", static_cast<long long>(real)); }

void pageChanged(Nanos modeled, std::uint64_t) {
    const Nanos real = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "change %lld %lld\n", static_cast<long long>(real), static_cast<long long>(modeled));
}

void firstFrame() {
    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(stderr, "first-frame %lld\n", static_cast<long long>(wall.tv_sec * NanosPerSecond + wall.tv_nsec));
}

void presented(Nanos real, std::uint64_t changes) {
    std::fprintf(stderr, "present %lld %llu\n", static_cast<long long>(real), static_cast<unsigned long long>(changes));
}

void surface(int width, int height, const char* format) { std::fprintf(stderr, "surface %dx%d %s\n", width, height, format); }

void toneQueued() {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "tone %lld\n", static_cast<long long>(now));
}

void rendered(const float* samples, std::size_t count, int rate) {
    static bool sounding = false;  // the audio thread's alone
    // Ends equal to `count` when the buffer is silent throughout or empty.
    std::size_t first = 0;
    while (first < count && samples[first] == 0.0f) ++first;
    if (!sounding && first < count) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // The sample lies first / rate seconds into the buffer: at a rate of 48000, sample 480
        // adds 10,000,000 ns. Multiplying before dividing keeps the fraction of a second.
        std::fprintf(stderr, "sound %lld\n", static_cast<long long>(now + static_cast<long long>(first) * NanosPerSecond / rate));
    }
    // One nonzero sample marks the whole buffer as sounding, so a pause shorter than a full silent
    // buffer gives no new line.
    sounding = first < count;
}

}  // namespace platform::sdl::trace

#else

namespace platform::sdl::trace {

void start() {}
int takeSignalledSpaces() { return 0; }
bool spacesWaiting() { return false; }
void keyPressed(Nanos) {}
void pageChanged(Nanos, std::uint64_t) {}
void firstFrame() {}
void presented(Nanos, std::uint64_t) {}
void surface(int, int, const char*) {}
void toneQueued() {}
void rendered(const float*, std::size_t, int) {}

}  // namespace platform::sdl::trace

#endif
