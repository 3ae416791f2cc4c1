// The top of the board kept in memory: nearly every read is of its first page, and the board
// changes far less often than it is read. The best `size` entries are loaded once and served
// from memory until an entry that belongs among them is stored through this server, or until
// `staleNanos` have passed, which is how an entry that another server stored on the same
// database shows here: a read of this server never misses an entry this server has answered for,
// and never misses another server's for longer than the bound.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/store.h"

namespace board {

class BoardTop {
public:
    using SteadyClock = std::function<std::int64_t()>;  // nanoseconds, only ever rising
    static constexpr int Size = 100;
    static constexpr std::int64_t StaleNanos = 1'000'000'000;

    BoardTop(Store& store, SteadyClock now, int size = Size, std::int64_t staleNanos = StaleNanos);

    using Render = std::function<std::string(const std::vector<Entry>&)>;

    // Entries best first, from memory when they lie within the top; else from the store.
    std::vector<Entry> best(int limit, int offset);
    // best(limit, offset) made into an answer by `render`; within the top, an answer once made
    // is kept with the top it was made of (a few of them: the pages that readers ask for).
    std::string rendered(int limit, int offset, const Render& render);
    // An entry with this score was stored through this server; the top is loaded again if it
    // belongs there (ties go to the earlier entry, so an equal score behind a full top does not).
    void stored(long score);

private:
    static constexpr std::size_t MostAnswersKept = 16;
    struct Snapshot {
        std::vector<Entry> entries;
        std::int64_t loadedAt = 0;
        std::mutex answersMutex;
        std::map<std::pair<int, int>, std::string> answers;  // by limit and offset
    };
    bool withinTop(int limit, int offset) const { return offset >= 0 && limit >= 0 && std::int64_t(offset) + limit <= size_; }
    std::shared_ptr<Snapshot> current();
    static std::vector<Entry> slice(const Snapshot& s, int limit, int offset);

    Store& store_;
    SteadyClock now_;
    int size_;
    std::int64_t staleNanos_;
    std::mutex mutex_;        // guards snapshot_ and generation_
    std::mutex loading_;      // one load at a time; the others wait for it
    std::shared_ptr<Snapshot> snapshot_;
    std::uint64_t generation_ = 0;  // counts the stores that made a snapshot old
};

// Nanoseconds of the steady clock.
std::int64_t steadyNanos();

}  // namespace board
