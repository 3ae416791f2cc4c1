/*
 * Formats and prints how far an export has come. Updates are throttled twice, by a call count and
 * then by a deadline on a steady clock, and the closing line depends on whether an update ever
 * printed.
 */
#include "video/progress.h"

#include <unistd.h>

#include <algorithm>

namespace platform::video {

namespace {
constexpr auto FirstAfter = std::chrono::seconds(1);
constexpr auto OnTerminalEvery = std::chrono::milliseconds(250);
constexpr auto ElsewhereEvery = std::chrono::seconds(10);
}  // namespace

std::string progressText(Nanos done, Nanos total, double wallSeconds) {
    // A total of zero counts as complete, and time past the total stays at 100 percent, though the
    // speed still uses the uncapped time.
    const double percent = total > 0 ? 100.0 * static_cast<double>(std::min(done, total)) / static_cast<double>(total) : 100.0;
    const double seconds = static_cast<double>(total) / 1e9;
    // Whole minutes are cut off, not rounded: 83.5 s prints as 1:23.5.
    const int minutes = static_cast<int>(seconds / 60);
    char text[128];
    if (wallSeconds > 0)
        std::snprintf(text, sizeof text, "video: %3.0f%% of %d:%04.1f, %.1f times real time", percent, minutes,
                      seconds - minutes * 60, static_cast<double>(done) / 1e9 / wallSeconds);
    else
        std::snprintf(text, sizeof text, "video: %3.0f%% of %d:%04.1f", percent, minutes, seconds - minutes * 60);
    return text;
}

// next_ is computed from start_, which works because the class declares start_ first.
Progress::Progress(Nanos total, std::FILE* out)
    : total_(total), out_(out), terminal_(::isatty(::fileno(out)) == 1), start_(Clock::now()), next_(start_ + FirstAfter) {}

void Progress::update(Nanos done) {
    done_ = done;
    // The clock is read every few pictures only.
    if (++checks_ % 16 != 0) return;
    const Clock::time_point now = Clock::now();
    if (now < next_) return;
    // Counted from now, not from the missed deadline, so a slow stretch is not followed by a burst
    // of lines.
    next_ = now + (terminal_ ? OnTerminalEvery : ElsewhereEvery);
    const std::string text = progressText(done, total_, std::chrono::duration<double>(now - start_).count());
    // Padded on a terminal, so that a shorter line covers a longer one before it.
    std::fprintf(out_, terminal_ ? "\r%-60s" : "%s\n", text.c_str());
    std::fflush(out_);
    shown_ = true;
}

void Progress::finish(Nanos length) {
    // An export too short to have printed anything stays silent.
    if (!shown_) return;
    const std::string text = progressText(length, length, std::chrono::duration<double>(Clock::now() - start_).count());
    std::fprintf(out_, terminal_ ? "\r%-60s\n" : "%s\n", text.c_str());
    std::fflush(out_);
}

}  // namespace platform::video
