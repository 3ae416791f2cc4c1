/*
 * Turns an optional score file into one line of text and back, with the two reserved words
 * compared before any escape is undone.
 */
#include "platform/script/score_table_text.h"

#include "platform/machine/escaped_text.h"

namespace platform::script {

namespace {
constexpr std::string_view None = "none";
constexpr std::string_view Empty = "empty";
constexpr std::string_view EscapedBlank = "\\x20";
}  // namespace

std::string scoreTableText(const std::optional<std::string>& file) {
    if (!file) return std::string(None);
    if (file->empty()) return std::string(Empty);
    std::string text = escapedText(*file);
    // A file holding the four bytes none becomes \x6eone, which no longer equals the reserved
    // word.
    if (text == None || text == Empty) return (text[0] == 'n' ? "\\x6e" : "\\x65") + text.substr(1);
    // An editor may take blanks off a line's ends; escaped, they stay.
    if (text.back() == ' ') text.replace(text.size() - 1, 1, EscapedBlank);
    // A file of one blank is \x20 by now and starts with a backslash, so it isn't escaped twice.
    if (text.front() == ' ') text.replace(0, 1, EscapedBlank);
    return text;
}

std::optional<std::optional<std::string>> scoreTableFromText(std::string_view text) {
    if (text == None) return std::optional<std::string>();
    if (text == Empty) return std::optional<std::string>(std::string());
    std::optional<std::string> bytes = unescapedText(text);
    // An empty file has its own word, so empty text is malformed.
    if (!bytes || bytes->empty()) return std::nullopt;
    return std::optional<std::string>(std::move(*bytes));
}

}  // namespace platform::script
