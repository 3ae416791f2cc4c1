// Where the board keeps its challenges and entries: one interface, two databases (SQLite in one
// file, PostgreSQL for many servers sharing one database). Every call is safe from any thread;
// every change is one transaction, so a server killed at any moment leaves no half entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

struct Challenge {
    std::string id;
    std::string clock;          // HH:MM:SS.hh
    std::int64_t expiresAt = 0; // seconds since the epoch
    bool used = false;
};

struct Entry {
    std::int64_t id = 0;
    std::string name;        // UTF-8, as the game shows it
    long score = 0;
    int level = 0;
    std::string how;         // "timeout" or "victory"
    std::int64_t at = 0;     // seconds since the epoch
    std::string hash;        // SHA-256 of the recording, hexadecimal
    std::string recording;   // filled by entry() only
};

class Store {
public:
    virtual ~Store() = default;

    virtual void addChallenge(const Challenge& challenge) = 0;
    virtual std::optional<Challenge> challenge(const std::string& id) = 0;
    // Marks the challenge used; false when it already was (or does not exist).
    virtual bool useChallenge(const std::string& id) = 0;
    // In one transaction: uses the challenge and stores the entry. Gives the entry's id, or
    // nothing when the challenge was used meanwhile (nothing is stored then).
    virtual std::optional<std::int64_t> addEntry(const std::string& challengeId, const Entry& entry) = 0;

    // Entries best first, ties by the earlier entry; without their recordings.
    virtual std::vector<Entry> best(int limit, int offset) = 0;
    virtual std::optional<Entry> entry(std::int64_t id) = 0;
    // 1 for the best; the order of best().
    virtual std::int64_t rank(std::int64_t id, long score) = 0;
    virtual std::int64_t count() = 0;
    // The schema version the database is at after the start-up migrations.
    virtual int schemaVersion() = 0;
};

// `where` is a file name (SQLite, made when missing) or a postgresql:// URL. Runs the schema's
// migrations. Throws StoreError when the database cannot be opened or brought up to date.
std::unique_ptr<Store> openStore(const std::string& where);

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace board
