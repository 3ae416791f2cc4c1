/*
 * Turns a page's query string into PageOptions, and a clock text into nanoseconds.
 * parsePageOptions cuts the query into name and value pairs and hands a clock's value to
 * parseClock, which reads its fields with twoDigits. No error is reported: a bad pair leaves the
 * options as they were, so of several values for one name the last valid one wins.
 */
#include "platform/web/page_options.h"

#include <string>

namespace platform::web {

namespace {

// The two-digit number at `at` of `text`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size()) return -1;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::optional<Nanos> parseClock(std::string_view text) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
    const int hours = twoDigits(text, 0), minutes = twoDigits(text, 3), seconds = twoDigits(text, 6),
              hundredths = twoDigits(text, 9);
    // Hundredths need no upper bound, as two digits reach 99 at most.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || hundredths < 0)
        return std::nullopt;
    // 01:02:03.04 gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, and 3,723,040,000,000 ns with its
    // hundredths.
    const Nanos whole = (hours * 60 + minutes) * 60 + seconds;
    return whole * NanosPerSecond + Nanos{hundredths} * 10'000'000;
}

PageOptions parsePageOptions(std::string_view query) {
    PageOptions options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = pair.substr(0, eq);
        std::string_view value = pair.substr(eq + 1);
        if (name == "clock") {
            // The colons may come percent-encoded.
            std::string decoded;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value.substr(i, 3) == "%3A" || value.substr(i, 3) == "%3a") {
                    decoded += ':';
                    // Passes the two hex digits; the loop's own step passes the percent sign.
                    i += 2;
                } else {
                    decoded += value[i];
                }
            }
            if (const std::optional<Nanos> clock = parseClock(decoded)) options.startOfDay = clock;
        } else if (name == "speed") {
            // One digit from 1 to 9, or 1 and then 0 to 6: "0", "05" and "17" change nothing.
            if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') options.speed = value[0] - '0';
            else if (value.size() == 2 && value[0] == '1' && value[1] >= '0' && value[1] <= '6')
                options.speed = 10 + (value[1] - '0');
        }
    }
    return options;
}

}  // namespace platform::web
