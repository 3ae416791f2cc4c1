/*
 * Checks a board's address and reads a clock by their characters alone; the first fault found
 * decides the result.
 */
#include "programs/board_address.h"

namespace programs {

namespace {

// The two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    // Reads both characters without a bounds check, so the caller makes sure of the length first,
    // as clockFromText does.
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::string boardUrlProblem(std::string_view url) {
    for (const char c : url) {
        // Without the cast, bytes above 127 would be negative where char is signed and be refused
        // as blanks.
        if (static_cast<unsigned char>(c) <= 32 || c == 127)
            return "the board's address must not hold blanks or control characters";
    }
    std::string_view rest;
    if (url.starts_with("http://")) rest = url.substr(7);
    else if (url.starts_with("https://")) rest = url.substr(8);
    else return "the board's address must start with http:// or https://, not \"" + std::string(url) + "\"";
    if (rest.empty() || rest.front() == '/' || rest.front() == ':' || rest.front() == '?' || rest.front() == '#')
        return "the board's address names no host: \"" + std::string(url) + "\"";
    return "";
}

std::optional<long long> clockFromText(std::string_view text) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
    const int h = twoDigits(text, 0), m = twoDigits(text, 3), s = twoDigits(text, 6), c = twoDigits(text, 9);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || c < 0) return std::nullopt;
    // 01:02:03.04 gives 3723 seconds, 372304 hundredths, then 3723040000000 ns; 60LL keeps the sum
    // out of int, which would overflow.
    return (((h * 60LL + m) * 60 + s) * 100 + c) * 10'000'000LL;
}

}  // namespace programs
