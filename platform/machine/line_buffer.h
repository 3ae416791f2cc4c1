// The line that readLine (line_editor.cpp) edits: the typed line with its editing keys, and the rule
// that takes the item out of an entered line. Pure pieces, so that tests can drive them directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The longest line the editor takes; a further character is refused with a beep.
inline constexpr std::size_t LineLimit = 255;

// A line being typed: code page 437 bytes and the position where the next character goes.
// Typed characters are inserted there; Backspace, Delete, Left, Right, Home, End and Esc (which
// clears the line) edit it; Enter ends it.
class LineBuffer {
public:
    struct Edit {
        enum class Kind { None, Moved, Changed, Refused, Entered };
        Kind kind = Kind::None;
        std::size_t changedFrom = 0;  // Changed: the first position whose character changed
        std::size_t oldLength = 0;    // Changed: the line's length before, for blanking what went
    };

    Edit apply(std::string_view key);
    const std::string& text() const { return text_; }
    std::size_t position() const { return position_; }

private:
    Edit changed(std::size_t from, std::size_t oldLength) const;

    std::string text_;
    std::size_t position_ = 0;
};

// The item of an entered line: leading blanks skipped, then the text between double quotes if it
// begins with one, else everything up to the first comma with trailing blanks dropped. Nothing
// when anything but blanks follows the item (the line is to be typed again).
std::optional<std::string> inputItem(std::string_view line);
// The same item whatever follows it: what a line ended by a close gives, since it cannot be asked again.
std::string leadingItem(std::string_view line);

}  // namespace platform
