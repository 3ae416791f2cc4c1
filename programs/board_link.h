// The window's link to a score board (`lullaway --board URL`, docs/BOARD.md): takes a challenge
// and sends a finished game, over HTTP or HTTPS with libcurl, to the address the player gave and
// to no other (no redirect is followed, no proxy taken from the environment). Every request is
// bounded in time and its answer in size; what the board answers is read as data only: a rank,
// a score, a reason to print. Built where libcurl is found (LULLAWAY_BOARD_CLIENT).
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace programs {

struct Challenge {
    std::string id;
    long long clock = 0;  // nanoseconds since midnight, a whole number of hundredths
};

struct BoardAnswer {
    enum class Kind {
        Ranked,       // the board took the game: rank and score
        Refused,      // the board refused it: reason is its message
        Unreachable,  // no answer that reads: reason says what went wrong
    };
    Kind kind = Kind::Unreachable;
    long long rank = 0;
    std::string score;
    std::string reason;
};

class BoardLink {
public:
    // Bounds of every request: to connect, and in all.
    static constexpr long ConnectMillis = 5'000;
    static constexpr long TotalMillis = 20'000;
    // The longest answer read; a longer one is no answer.
    static constexpr std::size_t MaxAnswerBytes = 64 * 1024;

    // `url` as boardUrlProblem (board_address.h) accepts it: the board's root ("http://127.0.0.1:8080/").
    explicit BoardLink(std::string url);

    // Each request gives up, within a second, once `abandon` (when given) is set.

    // POST /api/challenge; nothing when there is no challenge to be had (`why` says why).
    std::optional<Challenge> takeChallenge(std::string& why, const std::atomic<bool>* abandon = nullptr) const;
    // POST /api/games with the challenge, the recording and, for a game that asked no name, `name`
    // (UTF-8).
    BoardAnswer sendGame(const std::string& challenge, const std::string& recording, const std::string& name,
                         const std::atomic<bool>* abandon = nullptr) const;

private:
    std::string base_;  // without its trailing slash
};

}  // namespace programs
