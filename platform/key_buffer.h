// The PC keyboard buffer: keys wait first in, first out, until pollKey takes them; when 15
// keys wait, a further key is dropped, as the PC's buffer drops it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class KeyBuffer {
public:
    static constexpr std::size_t Capacity = 15;

    // Returns false when the key was dropped because the buffer is full.
    bool press(std::string_view key);
    // The oldest key, or "" when none waits.
    std::string take();
    void flush() { keys_.clear(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

}  // namespace platform
