// The edited line's keys and the item rule of the line editor.
#include <string>

#include "platform/keys.h"
#include "platform/machine/line_buffer.h"

namespace platform {

LineBuffer::Edit LineBuffer::changed(std::size_t from, std::size_t oldLength) const {
    return Edit{Edit::Kind::Changed, from, oldLength};
}

// Applies one key and reports what the caller has to redraw. The position stays between 0 and the
// text's length, and the length is read before any edit, since changed() hands it on as the old
// one.
LineBuffer::Edit LineBuffer::apply(std::string_view key) {
    const std::size_t length = text_.size();
    auto moveTo = [&](std::size_t position) {
        if (position == position_) return Edit{};
        position_ = position;
        return Edit{Edit::Kind::Moved};
    };

    if (key == keys::Enter) return Edit{Edit::Kind::Entered};
    // Tested before the one-byte check below, which would ignore this two-byte key without a
    // refusal.
    if (key == keys::NoGlyph) return Edit{Edit::Kind::Refused};
    if (key == keys::Left) return position_ > 0 ? moveTo(position_ - 1) : Edit{};
    if (key == keys::Right) return position_ < length ? moveTo(position_ + 1) : Edit{};
    if (key == keys::Home) return moveTo(0);
    if (key == keys::End) return moveTo(length);
    if (key == keys::Backspace) {
        if (position_ == 0) return Edit{};
        // The position steps back first: in "abc" at position 2 it becomes 1, "b" goes, and the
        // change is reported from 1 with old length 3.
        text_.erase(--position_, 1);
        return changed(position_, length);
    }
    if (key == keys::Delete) {
        if (position_ == length) return Edit{};
        text_.erase(position_, 1);
        return changed(position_, length);
    }
    if (key == keys::Esc) {
        if (length == 0) return Edit{};
        text_.clear();
        position_ = 0;
        return changed(0, length);
    }

    // A typed character is one byte; other keys without a character (NUL and a scan code), Tab
    // and line feed do nothing here.
    if (key.size() != 1 || key[0] == '\0' || key == keys::Tab || key[0] == '\n') return Edit{};
    // Checked only after the editing keys, so a full line can still be shortened.
    if (length == LineLimit) return Edit{Edit::Kind::Refused};
    text_.insert(position_, 1, key[0]);
    ++position_;
    return changed(position_ - 1, length);
}

namespace {

// The item at the start of a line, and whether only blanks follow it.
struct SplitLine {
    std::string item;
    bool alone = true;
};

SplitLine splitItem(std::string_view line) {
    std::size_t start = line.find_first_not_of(' ');
    // A blank line gives an empty item that counts as alone, so inputItem accepts it.
    if (start == std::string_view::npos) return {};

    std::string_view item, rest;
    if (line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        // Without a closing quote the item runs to the line's end, trailing blanks included, and
        // nothing is left over.
        item = line.substr(start + 1, close == std::string_view::npos ? std::string_view::npos : close - start - 1);
        rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    } else {
        const std::size_t comma = line.find(',', start);
        item = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t last = item.find_last_not_of(' ');
        item = item.substr(0, last == std::string_view::npos ? 0 : last + 1);
        // The rest begins with the comma itself, so even "Ann," is not alone: inputItem returns
        // nothing for it, leadingItem "Ann".
        rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma);
    }
    return {std::string(item), rest.find_first_not_of(' ') == std::string_view::npos};
}

}  // namespace

std::optional<std::string> inputItem(std::string_view line) {
    SplitLine split = splitItem(line);
    if (!split.alone) return std::nullopt;
    return std::move(split.item);
}

std::string leadingItem(std::string_view line) { return splitItem(line).item; }

}  // namespace platform
