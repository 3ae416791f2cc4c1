/*
 * Keys enter at the back and leave at the front.
 */
#include "platform/machine/key_buffer.h"

namespace platform {

bool KeyBuffer::press(std::string_view key) {
    // An empty key is refused too: take() returns "" for an empty buffer.
    if (key.empty() || keys_.size() >= Capacity) return false;
    keys_.emplace_back(key);
    if (observer_) observer_(key);
    return true;
}

std::string KeyBuffer::take() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    ++taken_;
    return key;
}

}  // namespace platform
