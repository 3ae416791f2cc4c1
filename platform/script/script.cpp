/*
 * Reads a script line by line while a cursor of modeled time, moved only by wait, stamps each key,
 * picture and close. The first word of a line picks a handler, which checks its arguments and adds
 * to the one Script that parse hands out at the end. The helpers return nothing for malformed
 * text, and the handler turns that into a ScriptError with the current line number. Flags kept
 * between lines hold the header before the first timed command and let no command follow the end
 * line.
 */
#include "platform/script/script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "platform/script/key_names.h"
#include "platform/script/score_table_text.h"

namespace platform::script {

namespace {

// A script may not reach beyond this much modeled time (over 31 years), so the cursor never
// overflows however many waits it adds up.
constexpr std::int64_t MaxScriptMillis = 1'000'000'000'000;
// A wait's milliseconds may have up to six decimals: a recording states every moment to the
// nanosecond, the resolution of modeled time.
constexpr int MaxDecimals = 6;
// A day of modeled time: more than any game lasts, and than any recording waits at once.
constexpr std::int64_t MaxWaitMillis = 86'400'000;
// More play ticks than the longest script could hold.
constexpr std::int64_t MaxTicks = 1'000'000'000'000'000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool endsWithPng(std::string_view name) {
    // The name must be longer than the ending, so a bare ".png" is refused; the case of the ending
    // doesn't matter.
    return name.size() > 4 && lowerCase(name.substr(name.size() - 4)) == ".png";
}

// The words are views into the given text, so they are valid only as long as that text is.
std::vector<std::string_view> splitBlanks(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Everything before a '#' that starts the line or follows a blank.
std::string_view withoutComment(std::string_view text) {
    // In "key a # note" the '#' follows a blank and starts a comment; in "shot a#b.png" it follows
    // a letter and stays part of the name.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || isBlank(text[i - 1]))) return text.substr(0, i);
    }
    return text;
}

// A whole number of decimal digits only, at most `limit`.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t limit) {
    // Eighteen digits reach at most 999,999,999,999,999,999, which fits in 64 bits, so the loop
    // can't overflow before the limit is tested. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return std::nullopt;
    return value;
}

// Milliseconds, whole or with one to six decimals ("250", "12.5", "0.000001"), as nanoseconds;
// at most `limitMillis`.
std::optional<Nanos> milliseconds(std::string_view text, std::int64_t limitMillis) {
    const std::size_t point = text.find('.');
    // Without a point, substr takes the whole text. Digits are required before the point, so ".5"
    // is refused.
    const std::optional<std::int64_t> whole = wholeNumber(text.substr(0, point), limitMillis);
    if (!whole) return std::nullopt;
    Nanos nanos = *whole * NanosPerMilli;
    if (point == std::string_view::npos) return nanos;
    const std::string_view decimals = text.substr(point + 1);
    if (decimals.empty() || decimals.size() > MaxDecimals) return std::nullopt;
    std::int64_t unit = NanosPerMilli;
    for (char c : decimals) {
        if (c < '0' || c > '9') return std::nullopt;
        // Each digit is worth a tenth of the one before. For "12.5" the whole part gives
        // 12,000,000 and the 5 adds 5 × 100,000, making 12,500,000 ns. Integer steps keep the
        // result exact, which a floating-point conversion would not promise.
        unit /= 10;
        nanos += (c - '0') * unit;
    }
    // The whole part alone was within the limit, but decimals can still pass it: with a limit of
    // 1000, "1000.5" is refused here.
    if (nanos > limitMillis * NanosPerMilli) return std::nullopt;
    return nanos;
}

// "HH:MM:SS.hh", two digits each, as nanoseconds since midnight.
std::optional<Nanos> timeOfDay(std::string_view text) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
    // wholeNumber takes digits only, so a sign or a blank inside a field makes the time malformed.
    auto field = [&](std::size_t at, std::int64_t limit) { return wholeNumber(text.substr(at, 2), limit); };
    auto hours = field(0, 23), minutes = field(3, 59), seconds = field(6, 59), hundredths = field(9, 99);
    if (!hours || !minutes || !seconds || !hundredths) return std::nullopt;
    // 23:59:58.50 is 86,398 seconds, then 8,639,850 hundredths, and at 10,000,000 ns each
    // 86,398,500,000,000 ns.
    return (((*hours * 60 + *minutes) * 60 + *seconds) * 100 + *hundredths) * 10'000'000;
}

// Good for one parse only: the cursor and flags are not reset, and the finished script is moved
// out.
class Parser {
public:
    Script parse(std::string_view text) {
        int lineNumber = 0;
        std::size_t start = 0;
        // A newline at the very end opens no further line, so "a\nb\n" counts two lines; blank
        // lines in between are counted, which keeps the numbers in error messages right.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // Lets CR LF files through. Just one CR is taken off; another one fails as a control
            // character in parseLine.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            parseLine(++lineNumber, line);
            start = end + 1;
        }
        // Waits after the last command count too, so a trailing wait lengthens the run.
        script_.end = cursor_;
        script_.lines = lineNumber;
        return std::move(script_);
    }

private:
    void parseLine(int number, std::string_view line) {
        line_ = number;
        // Comment lines are checked as well. Bytes above 127 pass here, so comments may hold them,
        // while type refuses them itself.
        for (char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 32 && c != '\t') || u == 127) fail("control character in the line");
        }
        std::size_t i = 0;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return;
        std::size_t wordEnd = i;
        while (wordEnd < line.size() && !isBlank(line[wordEnd])) ++wordEnd;
        const std::string_view word = line.substr(i, wordEnd - i);

        // Blank lines and comments have already returned, so they may still follow the end line.
        if (script_.ended) fail("nothing may follow the end line");
        if (word == "version" || word == "clock" || word == "scores") {
            if (seenTimed_) fail(std::string(word) + " belongs to the header, before the first timed command");
        } else if (word != "check" && word != "end") {
            // check and end leave the flag alone, so a check line doesn't close the header. A wait
            // does, even though it adds no command.
            seenTimed_ = true;
        }
        // Taken before comments are cut and words split, because the score text may hold '#' and
        // blanks that belong to the file.
        if (word == "scores") {
            if (wordEnd == line.size() || wordEnd + 1 == line.size())
                fail("scores needs the score file's text after one blank, or none");
            return scores(line.substr(wordEnd + 1));
        }
        if (word == "type") {
            // The text is the whole rest of the line after one blank, '#' and blanks included.
            if (wordEnd == line.size() || wordEnd + 1 == line.size())
                fail("type needs text to press after one blank");
            return type(line.substr(wordEnd + 1));
        }
        // The rest still begins with the blank after the word, so in "key #" the '#' starts a
        // comment and key gets no argument. That key is written code:35.
        const std::vector<std::string_view> args = splitBlanks(withoutComment(line.substr(wordEnd)));
        if (word == "version") return version(args);
        if (word == "clock") return clock(args);
        if (word == "check") return check(args);
        if (word == "end") return end(args);
        if (word == "wait") return wait(args);
        if (word == "key") return key(args);
        if (word == "shot") return shot(args);
        if (word == "page") return page(args);
        if (word == "view") return view(args);
        if (word == "close") return close(args);
        fail("unknown command \"" + std::string(word) +
             "\" (commands: version, clock, scores, wait, key, type, shot, page, view, close, check, end)");
    }

    void version(const std::vector<std::string_view>& args) {
        // Emptiness can stand for "not given" because an argument is never an empty word.
        if (!script_.version.empty()) fail("the version is given twice");
        if (args.size() != 1) fail("version needs one version number, such as 1.2.0");
        for (char c : args[0]) {
            if (!(c >= '0' && c <= '9') && c != '.') fail("version needs one version number, such as 1.2.0");
        }
        script_.version = std::string(args[0]);
    }

    void scores(std::string_view text) {
        if (script_.hasScores) fail("the score table is given twice");
        const std::optional<std::optional<std::string>> file = scoreTableFromText(text);
        if (!file)
            fail("scores needs none, empty, or the score file's bytes, each printable ASCII character as itself, "
                 "a backslash as \\\\ and any other byte as \\xHH");
        script_.hasScores = true;
        script_.scoreFile = *file;
    }

    void check(const std::vector<std::string_view>& args) {
        // With a wrong number of arguments both values stay empty, so args[0] and args[1] are not
        // touched and one message covers each malformed form.
        const std::optional<std::int64_t> tick = args.size() == 2 ? wholeNumber(args[0], MaxTicks) : std::nullopt;
        const std::optional<StateHash> hash = args.size() == 2 ? stateHashFromText(args[1]) : std::nullopt;
        if (!tick || *tick == 0 || !hash) fail("check needs a play tick (1 or more) and a state hash of 28 hex digits");
        // Ticks must rise strictly, so a repeated tick is refused too; this keeps the checks in
        // tick order.
        if (!script_.checks.empty() && *tick <= script_.checks.back().tick)
            fail("check ticks must rise: tick " + std::to_string(*tick) + " comes after tick " +
                 std::to_string(script_.checks.back().tick));
        script_.checks.push_back({*tick, *hash, line_});
    }

    void end(const std::vector<std::string_view>& args) {
        if (!args.empty()) fail("end takes nothing after it");
        script_.ended = true;
    }

    void clock(const std::vector<std::string_view>& args) {
        // Needs its own flag, since midnight gives a start of 0, the same as no clock line.
        if (clockGiven_) fail("the clock is given twice");
        clockGiven_ = true;
        std::optional<Nanos> start;
        if (args.size() == 1) start = timeOfDay(args[0]);
        if (!start) fail("clock needs one time of day HH:MM:SS.hh, such as 23:59:58.50");
        script_.startOfDay = *start;
    }

    void wait(const std::vector<std::string_view>& args) {
        std::optional<Nanos> nanos;
        // Parsed against the larger script limit so that a well-formed but overlong wait, such as
        // 90000000, gets the message about a day below and not the one about its form.
        if (args.size() == 1) nanos = milliseconds(args[0], MaxScriptMillis);
        if (!nanos)
            fail("wait needs one number of milliseconds, whole or with up to six decimals (250, 12.5, 0.000001)");
        if (*nanos > MaxWaitMillis * NanosPerMilli)
            fail("a single wait may last at most a day (" + std::to_string(MaxWaitMillis) +
                 " ms): longer than any game, so no recording waits that long");
        // The cursor is at most 10^18 ns and a wait at most 8.64 × 10^13 ns, so the sum fits in 64
        // bits before it is compared.
        if (cursor_ + *nanos > MaxScriptMillis * NanosPerMilli)
            fail("the script's waits add up to more than " + std::to_string(MaxScriptMillis) + " ms");
        cursor_ += *nanos;
    }

    void close(const std::vector<std::string_view>& args) {
        if (!args.empty()) fail("close takes nothing after it");
        Command command;
        command.kind = Command::Kind::Close;
        // Commands with no wait between them share one moment, and their order in the vector is
        // what keeps them apart.
        command.at = cursor_;
        command.line = line_;
        script_.commands.push_back(std::move(command));
    }

    void key(const std::vector<std::string_view>& args) {
        if (args.size() != 1) fail("key needs one key name (a printable character, or a name such as enter or f1)");
        std::optional<std::string> text = keyForName(args[0]);
        if (!text) fail("unknown key name \"" + std::string(args[0]) + "\"");
        press(*text);
    }

    void type(std::string_view text) {
        for (char c : text) {
            // Where char is signed, bytes above 127 are negative and fail the first test; where it
            // is unsigned, they fail the second.
            if (c < 32 || c > 126)
                fail("type presses printable ASCII characters only; use key for other keys");
        }
        // "type ab" gives two key commands with the same time and line; a pause between the
        // letters needs separate lines with a wait.
        for (char c : text) press(std::string(1, c));
    }

    void shot(const std::vector<std::string_view>& args) {
        if (args.size() != 1 || !endsWithPng(args[0])) fail("shot needs one file name ending in .png");
        picture(Command::VisiblePage, args[0]);
    }

    void page(const std::vector<std::string_view>& args) {
        if (args.size() != 2 || !endsWithPng(args[1]))
            fail("page needs a page number (0 or 1) and one file name ending in .png");
        if (args[0] != "0" && args[0] != "1") fail("page number must be 0 or 1");
        picture(args[0] == "0" ? 0 : 1, args[1]);
    }

    void view(const std::vector<std::string_view>& args) {
        if (args.size() != 1 || !endsWithPng(args[0])) fail("view needs one file name ending in .png");
        // Differs from shot only in the scaled flag.
        picture(Command::VisiblePage, args[0], true);
    }

    void press(std::string text) {
        Command command;
        command.kind = Command::Kind::Key;
        command.at = cursor_;
        command.line = line_;
        command.key = std::move(text);
        script_.commands.push_back(std::move(command));
    }

    // Each caller has checked the .png ending first, so the name has at least five characters and
    // front() is valid.
    void picture(int page, std::string_view file, bool scaled = false) {
        // A shared recording must not decide where the harness writes: below the replay's folder only.
        if (file.front() == '/') fail("a picture's path is relative to the folder the replay runs in");
        // Compares the path piece by piece between slashes. "a/../b.png" is refused for its middle
        // piece, while "a..b.png" passes because no piece is exactly "..".
        for (std::size_t from = 0; from != std::string_view::npos;) {
            const std::size_t slash = file.find('/', from);
            if (file.substr(from, slash == std::string_view::npos ? slash : slash - from) == "..")
                fail("a picture's path may not leave the folder the replay runs in (\"..\")");
            from = slash == std::string_view::npos ? slash : slash + 1;
        }
        Command command;
        command.kind = Command::Kind::Picture;
        command.at = cursor_;
        command.line = line_;
        command.page = page;
        command.file = std::string(file);
        command.scaled = scaled;
        script_.commands.push_back(std::move(command));
    }

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

    Script script_;
    Nanos cursor_ = 0;
    int line_ = 0;
    bool seenTimed_ = false;
    bool clockGiven_ = false;
};

}  // namespace

// The base class gets the joined text, such as "12: unknown command", while line and message are
// also kept apart for callers that format their own.
ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error(std::to_string(line) + ": " + message), line_(line), message_(message) {}

Script parseScript(std::string_view text) { return Parser().parse(text); }

}  // namespace platform::script
