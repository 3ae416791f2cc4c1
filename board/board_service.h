// What the board does, apart from HTTP: hands out challenges, proves and stores submitted games,
// and reads the board. Each call gives the HTTP status and the JSON body of its answer.
// Safe from any number of threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "board/board_top.h"
#include "board/limits.h"
#include "board/store.h"
#include "board/verifier.h"

namespace board {

// A random start clock, HH:MM:SS.hh, and a random challenge id of 32 hexadecimal digits.
std::string randomClock();
std::string randomId();

struct Answer {
    int status = 200;
    std::string body;  // JSON
};

class BoardService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since the epoch
    // Proves a recording against a challenge's clock (verifyGame, or a VerifierPool's).
    using Verify = std::function<Verdict(std::string_view recording, std::string_view clock)>;

    // `startClock` gives each challenge its clock (random; a test may fix it); `steady` is the
    // clock by which the top of the board kept in memory grows old (board/board_top.h).
    BoardService(Store& store, Limits limits, Clock now, Verify verify, std::function<std::string()> startClock = randomClock,
                 BoardTop::SteadyClock steady = steadyNanos);

    Answer challenge();
    Answer submit(std::string_view body);
    Answer scores(int limit, int offset);
    Answer game(std::int64_t id);
    // Entries best first (the board page's), the top from memory.
    std::vector<Entry> best(int limit, int offset) { return top_.best(limit, offset); }

    // Submissions taken from now on are refused (503); those under way finish.
    void refuseNewSubmissions() { refusing_ = true; }

    Store& store() { return store_; }
    const Limits& limits() const { return limits_; }

private:
    Store& store_;
    Limits limits_;
    Clock now_;
    Verify verify_;
    std::function<std::string()> startClock_;
    BoardTop top_;
    std::atomic<bool> refusing_{false};
};

// A JSON error body: {"error": CODE, "message": TEXT}.
std::string errorBody(std::string_view code, std::string_view message);
// SHA-256 of the bytes, in lower-case hexadecimal.
std::string sha256Hex(std::string_view bytes);

}  // namespace board
