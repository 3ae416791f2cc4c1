/*
 * Serves reads within the top from one shared snapshot and sends the others to the store. Rendered
 * answers live inside the snapshot, so they go when it goes. stored() drops the snapshot and
 * raises generation_, which tells a load under way that its result must not be kept. Where both
 * are held, loading_ is taken before mutex_, and mutex_ is free during the store read, so a load
 * does not hold up stored().
 */
#include "board/board_top.h"

#include <algorithm>
#include <chrono>

namespace board {

std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

BoardTop::BoardTop(Store& store, SteadyClock now, int size, std::int64_t staleNanos)
    : store_(store), now_(std::move(now)), size_(size), staleNanos_(staleNanos) {}

std::shared_ptr<BoardTop::Snapshot> BoardTop::current() {
    const auto fresh = [&](const std::shared_ptr<Snapshot>& s) { return s && now_() - s->loadedAt < staleNanos_; };
    {
        std::lock_guard lock(mutex_);
        if (fresh(snapshot_)) return snapshot_;
    }
    // Many readers find it old at once: one loads, the others take what it loaded.
    std::lock_guard load(loading_);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (fresh(snapshot_)) return snapshot_;
        generation = generation_;
    }
    auto loaded = std::make_shared<Snapshot>();
    // Taken before the read, so the age also covers the time the load takes.
    loaded->loadedAt = now_();
    loaded->entries = store_.best(size_, 0);
    std::lock_guard lock(mutex_);
    // An entry stored while this one loaded may be missing from it: it answers this read only.
    if (generation == generation_) snapshot_ = loaded;
    return loaded;
}

std::vector<Entry> BoardTop::slice(const Snapshot& s, int limit, int offset) {
    const auto& all = s.entries;
    // An offset past the end gives an empty page; a short last page is cut, so 7 entries with
    // limit 10 and offset 5 give 2.
    if (std::size_t(offset) >= all.size()) return {};
    const auto from = all.begin() + offset;
    return std::vector<Entry>(from, from + std::min<std::ptrdiff_t>(limit, all.end() - from));
}

std::vector<Entry> BoardTop::best(int limit, int offset) {
    if (!withinTop(limit, offset)) return store_.best(limit, offset);
    return slice(*current(), limit, offset);
}

std::string BoardTop::rendered(int limit, int offset, const Render& render) {
    if (!withinTop(limit, offset)) return render(store_.best(limit, offset));
    const std::shared_ptr<Snapshot> s = current();
    const std::pair key{limit, offset};
    {
        std::lock_guard lock(s->answersMutex);
        if (auto it = s->answers.find(key); it != s->answers.end()) return it->second;
    }
    // Rendered outside the lock: two readers may both do it, and emplace keeps the first.
    std::string answer = render(slice(*s, limit, offset));
    std::lock_guard lock(s->answersMutex);
    if (s->answers.size() < MostAnswersKept) s->answers.emplace(key, answer);
    return answer;
}

void BoardTop::stored(long score) {
    std::lock_guard lock(mutex_);
    // With a full top ending at 500, a score of 500 changes nothing and 501 drops it.
    if (snapshot_ && int(snapshot_->entries.size()) >= size_ && score <= snapshot_->entries.back().score) return;
    ++generation_;
    snapshot_.reset();
}

}  // namespace board
