/*
 * Counts, for each direction, how many D-pads and sticks hold it, and turns those counts into
 * arrow keys. Presses and stick movements both end in hold, which gives a key when a count leaves
 * zero and sets the time of the first repeat. From then on repeats gives the further keys until
 * the count is back at zero, and nextRepeat says when it is worth calling.
 */
#include "platform/realtime/pad_keys.h"

#include "platform/keys.h"

namespace platform::realtime {

std::string arrowKey(PadDirection direction) {
    switch (direction) {
    case PadDirection::Up: return std::string(keys::Up);
    case PadDirection::Down: return std::string(keys::Down);
    case PadDirection::Left: return std::string(keys::Left);
    case PadDirection::Right: return std::string(keys::Right);
    }
    return {};
}

// A report that changes nothing returns early, so holders stays equal to the number of set flags.
// With D-pad and stick both up it is 2 after a single key; letting one go leaves 1, and the
// repeats keep their times.
void PadKeys::hold(PadDirection direction, bool& source, bool down, Nanos now, std::vector<std::string>& keys) {
    if (source == down) return;
    source = down;
    Direction& held = state(direction);
    if (down && held.holders++ == 0) {
        keys.push_back(arrowKey(direction));
        held.due = now + typematic_.delay;
    } else if (!down) {
        --held.holders;
    }
}

std::vector<std::string> PadKeys::dpad(int pad, PadDirection direction, bool down, Nanos now) {
    std::vector<std::string> keys;
    hold(direction, pads_[pad].dpad[static_cast<int>(direction)], down, now, keys);
    return keys;
}

std::vector<std::string> PadKeys::stick(int pad, PadStick axis, int value, Nanos now) {
    std::vector<std::string> keys;
    Pad& state = pads_[pad];
    const PadDirection low = axis == PadStick::X ? PadDirection::Left : PadDirection::Up;
    const PadDirection high = axis == PadStick::X ? PadDirection::Right : PadDirection::Down;
    // Each side is taken past StickPressAt and let go only inside StickReleaseAt.
    const auto side = [&](PadDirection direction, int outward) {
        bool& source = state.stick[static_cast<int>(direction)];
        // At 12000 a side stays as it was: too little to press (16384), too much to let go (9830).
        const bool down = source ? outward > StickReleaseAt : outward >= StickPressAt;
        hold(direction, source, down, now, keys);
    };
    // Both sides see each value, so a jump from full right to full left releases one and presses
    // the other.
    side(high, value);
    side(low, -value);
    return keys;
}

void PadKeys::unplugged(int pad) {
    const auto it = pads_.find(pad);
    if (it == pads_.end()) return;
    for (int d = 0; d < 4; ++d) {
        // The counts outlive the pad's entry, so they must drop before it is erased, or the
        // direction would go on repeating.
        if (it->second.dpad[d]) --directions_[d].holders;
        if (it->second.stick[d]) --directions_[d].holders;
    }
    pads_.erase(it);
}

std::vector<std::string> PadKeys::repeats(Nanos now) {
    // The directions due, oldest first.
    std::vector<int> due;
    for (int d = 0; d < 4; ++d) {
        if (directions_[d].holders == 0 || directions_[d].due > now) continue;
        auto at = due.begin();
        while (at != due.end() && directions_[*at].due <= directions_[d].due) ++at;
        due.insert(at, d);
    }
    // One repeat each, however late: repeats missed while nobody asked are forgotten rather
    // than poured into the keyboard buffer at once.
    std::vector<std::string> keys;
    for (const int d : due) {
        Direction& direction = directions_[d];
        keys.push_back(arrowKey(static_cast<PadDirection>(d)));
        direction.due += typematic_.interval;
        // With a 40 ms interval, a repeat due at 660 and asked for at 670 is next due at 700, in
        // rhythm; asked for at 1000, at 1040.
        if (direction.due <= now) direction.due = now + typematic_.interval;
    }
    return keys;
}

std::optional<Nanos> PadKeys::nextRepeat() const {
    std::optional<Nanos> next;
    for (const Direction& direction : directions_) {
        if (direction.holders != 0 && (!next || direction.due < *next)) next = direction.due;
    }
    return next;
}

}  // namespace platform::realtime
