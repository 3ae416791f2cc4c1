// The PC keyboard buffer: keys wait first in, first out, until pollKey takes them; when 15
// keys wait, a further key is dropped, as the PC's buffer drops it. An observer may be told of
// every key that enters (the recorder writes them down).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class KeyBuffer {
public:
    static constexpr std::size_t Capacity = 15;

    using Observer = std::function<void(std::string_view key)>;

    // Returns false when the key was dropped because the buffer is full.
    bool press(std::string_view key);
    // Told of each key that enters the buffer, after it has (not of a dropped one); one at a time.
    void observe(Observer observer) { observer_ = std::move(observer); }
    // The oldest key, or "" when none waits.
    std::string take();
    void flush() { keys_.clear(); }
    std::size_t size() const { return keys_.size(); }
    // How many keys have been taken so far: a backend tells by it that the game has read one.
    std::uint64_t taken() const { return taken_; }

private:
    std::deque<std::string> keys_;
    Observer observer_;
    std::uint64_t taken_ = 0;
};

}  // namespace platform
