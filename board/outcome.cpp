#include "board/outcome.h"

#include <charconv>

namespace board {

namespace {

// The next blank-separated word of `rest`, taken off it.
std::string_view word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view w = rest.substr(0, blank);
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    return w;
}

template <typename Number>
bool number(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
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
            const bool ok = rest.size() >= 2 && rest.front() == '"' && rest.back() == '"';
            if (ok && !outcome.name) outcome.name = std::string(rest.substr(1, rest.size() - 2));
            outcome.malformed |= !ok;
        }
    }
    return outcome;
}

}  // namespace board
