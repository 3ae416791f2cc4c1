/*
 * Turns a pad's state text into the keys to press by comparing it with the state last seen from
 * the same pad. take refuses malformed text before it touches any stored state, then passes D-pad
 * and stick changes to keys_ and finds newly pressed buttons itself. The new state replaces the
 * old one last, so a call sees just what changed since the one before.
 */
#include "platform/web/web_pad.h"

#include <charconv>

#include "platform/keys.h"

namespace platform::web {

namespace {

// The standard layout's buttons that give a key, and the D-pad's.
struct ButtonKey {
    int button;
    std::string_view key;
};
constexpr std::array<ButtonKey, 6> ButtonKeys{{
    {0, keys::Space}, {9, keys::Space}, {1, keys::Esc}, {8, keys::Esc}, {2, keys::F1}, {3, "y"}}};
struct ButtonDirection {
    int button;
    PadDirection direction;
};
constexpr std::array<ButtonDirection, 4> DpadButtons{{
    {12, PadDirection::Up}, {13, PadDirection::Down}, {14, PadDirection::Left}, {15, PadDirection::Right}}};

// The next whole number of `text` after `at`, skipping one space before it.
std::optional<long long> number(std::string_view text, std::size_t& at) {
    if (at < text.size() && text[at] == ' ') ++at;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{}) return std::nullopt;
    // Moves `at` past the number, so that calls in a row walk through the text.
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

}  // namespace

std::vector<std::string> PadInput::take(std::string_view state, Nanos now) {
    std::size_t at = 0;
    const std::optional<long long> index = number(state, at);
    if (!index || *index < 0 || *index > 64) return {};
    const int pad = static_cast<int>(*index);
    if (state.substr(at) == " gone") {
        keys_.unplugged(pad);
        // A pad that comes back under this index is compared with nothing pressed and a centred
        // stick.
        pads_.erase(pad);
        return {};
    }
    const std::optional<long long> buttons = number(state, at), x = number(state, at), y = number(state, at);
    // Text left after the fourth number is refused, and buttons below 2^32 keep all their bits in
    // the cast to unsigned.
    if (!buttons || !x || !y || at != state.size() || *buttons < 0 || *buttons >= (1LL << 32)) return {};
    if (*x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) return {};

    State& old = pads_[pad];
    const State next{static_cast<unsigned>(*buttons), static_cast<int>(*x), static_cast<int>(*y)};
    std::vector<std::string> keys;
    const auto append = [&keys](std::vector<std::string> more) {
        for (std::string& key : more) keys.push_back(std::move(key));
    };
    for (const ButtonDirection& b : DpadButtons) {
        const bool was = (old.buttons >> b.button) & 1u, is = (next.buttons >> b.button) & 1u;
        if (was != is) append(keys_.dpad(pad, b.direction, is, now));
    }
    for (const ButtonKey& b : ButtonKeys) {
        // Only bits that went from 0 to 1 count: from 1 to 3, button 1 gives Esc, and button 0,
        // still held, gives no second Space.
        if (((next.buttons & ~old.buttons) >> b.button) & 1u) keys.emplace_back(b.key);
    }
    if (next.x != old.x) append(keys_.stick(pad, PadStick::X, next.x, now));
    if (next.y != old.y) append(keys_.stick(pad, PadStick::Y, next.y, now));
    old = next;
    return keys;
}

}  // namespace platform::web
