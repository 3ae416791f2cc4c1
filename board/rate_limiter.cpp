#include "board/rate_limiter.h"

#include <algorithm>

namespace board {

bool RateLimiter::allow(const std::string& address, std::int64_t now) {
    if (perSecond_ <= 0) return true;
    constexpr std::int64_t Second = 1'000'000'000;
    std::lock_guard lock(mutex_);
    // Buckets that have filled up again say nothing any more: forget them now and then.
    if (now - lastSweep_ > 60 * Second) {
        std::erase_if(buckets_, [&](const auto& b) { return now - b.second.at > Second; });
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{double(perSecond_), now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(double(perSecond_), b.tokens + double(now - b.at) * perSecond_ / Second);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace board
