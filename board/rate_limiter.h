// Requests a second per address: each address has a bucket of N tokens that fills again at N a
// second; a request finds a token or is refused. N = 0 lets everything through.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimiter {
public:
    explicit RateLimiter(int perSecond) : perSecond_(perSecond) {}

    // `nowNanos` from any steady clock.
    bool allow(const std::string& address, std::int64_t nowNanos);

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t at = 0;
    };
    int perSecond_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::int64_t lastSweep_ = 0;
};

}  // namespace board
