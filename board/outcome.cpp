/*
 * Turns event text into an Outcome, one line at a time: the first word picks the branch, `word`
 * takes fields off the front and `number` converts them. A line of another kind is passed over,
 * while a bad line of a known kind sets `malformed`, adds nothing, and reading goes on.
 */
#include "board/outcome.h"

#include <charconv>

namespace board {

namespace {

// The next blank-separated word of `rest`, taken off it.
std::string_view word(std::string_view& rest) {
    // Without a blank, the whole rest is the word and `rest` becomes empty. Two blanks in a row
    // give an empty word, which `number` refuses.
    const std::size_t blank = rest.find(' ');
    const std::string_view w = rest.substr(0, blank);
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    return w;
}

template <typename Number>
bool number(std::string_view text, Number& out) {
    // from_chars stops at the first character that does not fit, so "12x" yields 12 with `end` at
    // the x and is refused; a value too large for the type sets `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The name's bytes from the line's text, where a backslash is written `\\` and a byte outside 32
// to 126 `\xHH`; nothing when the text is not written so.
std::optional<std::string> unescaped(std::string_view text) {
    const auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < 32 || c > 126) return std::nullopt;
        if (c != '\\') {
            out += c;
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
            // `\x41` gives 4 * 16 + 1 = 65, the letter A; the loop's own step takes the fourth
            // character.
            out += char(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

Outcome readOutcome(std::string_view events) {
    Outcome outcome;
    while (!events.empty()) {
        const std::size_t newline = events.find('\n');
        std::string_view line = events.substr(0, newline);
        events.remove_prefix(newline == std::string_view::npos ? events.size() : newline + 1);
        std::string_view rest = line;
        const std::string_view kind = word(rest);
        if (kind == "level") {
            int level = 0;
            long score = 0;
            // The fields must be read in this order, and && stops at the first bad one. Words left
            // over also refuse the line.
            const bool ok = number(word(rest), level) && number(word(rest), score) && rest.empty();
            if (ok) outcome.levelScores.push_back(score);
            outcome.malformed |= !ok;
        } else if (kind == "game") {
            GameEnd end;
            const bool ok = number(word(rest), end.score) && number(word(rest), end.level);
            end.how = std::string(rest);
            if (ok && (end.how == "timeout" || end.how == "victory" || end.how == "quit")) outcome.games.push_back(end);
            else outcome.malformed = true;
        } else if (kind == "name") {
            // The name stands between the first and the last quote: it holds no quote itself.
            std::optional<std::string> name;
            // The size check keeps a lone quote from counting as both ends.
            if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') name = unescaped(rest.substr(1, rest.size() - 2));
            const bool ok = name.has_value();
            if (ok && !outcome.name) outcome.name = std::move(name);
            outcome.malformed |= !ok;
        }
    }
    return outcome;
}

}  // namespace board
