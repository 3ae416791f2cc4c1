// The score file's bytes, both ways: the one exact line the game writes, and the tolerant reader
// that also takes files edited by hand (fields on several lines, plain names, odd scores). The
// reader walks the bytes with bounds checks only; nothing in the input can make it read past
// the end or loop without moving on.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "scores/score_format.h"

namespace scores {

namespace {

constexpr char Quote = '"';
constexpr char EndOfText = 26;  // Ctrl-Z: nothing after it is read

// The score's text in the standard number format without its blanks: "0", "715", "-3".
std::string scoreText(float score) {
    std::string text = platform::formatNumber(score);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of `text` (after blanks, tabs and LFs), as far as it forms
// one; 0 when it does not begin with one. Too large a value is held at the largest single.
float leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

    // The number is rebuilt in the form strtof takes: "-", digits, ".", digits, "e", exponent.
    std::string number;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string whole, fraction;
    while (i < text.size() && isDigit(text[i])) whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) fraction += text[i++];
    }
    if (whole.empty() && fraction.empty()) return 0;

    long exponent = 0;
    if (i < text.size() && isExponentLetter(text[i])) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            // Held far beyond any single's range, so that a long exponent cannot overflow.
            for (; j < text.size() && isDigit(text[j]); ++j)
                if (exponent < 1'000'000) exponent = exponent * 10 + (text[j] - '0');
            if (exponentNegative) exponent = -exponent;
        }
    }

    if ((whole + fraction).find_first_not_of('0') == std::string::npos) return 0;
    number = (whole.empty() ? "0" : whole) + "." + fraction + "e" + std::to_string(exponent);
    // strtof rounds correctly, as from_chars does, and every standard library has it for floats;
    // the program never leaves the C locale, so the point is a full stop. A value beyond the
    // largest single comes back infinite, one below the smallest as 0.
    float value = std::strtof(number.c_str(), nullptr);
    if (std::isinf(value)) value = FLT_MAX;
    if (negative) value = -value;
    return value == 0 ? 0.0f : value;  // no negative zero
}

// The reader's position in the bytes, up to the first Ctrl-Z.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : in_(bytes.substr(0, bytes.find(EndOfText))) {}

    // Skips the blanks before a field; false when the input ends there.
    bool fieldBegins() {
        skipBlanks();
        return !atEnd();
    }

    std::string name() { return in_[at_] == Quote ? quotedName() : plainName(); }

    float score() {
        std::string text;
        bool separatorTaken = false;
        while (!atEnd()) {
            const char c = in_[at_];
            if (c == ' ') break;
            if (c == ',' || c == '\r') {
                takeSeparatorByte();
                separatorTaken = true;
                break;
            }
            ++at_;
            if (c != '\0') text += c;
        }
        if (!separatorTaken) takeSeparator();
        return leadingNumber(text);
    }

private:
    bool atEnd() const { return at_ >= in_.size(); }

    void skipBlanks() {
        while (!atEnd() && in_[at_] == ' ') ++at_;
    }

    // Consumes the comma or the line end (CR, or CR LF) at the position.
    void takeSeparatorByte() {
        const char c = in_[at_++];
        if (c == '\r' && !atEnd() && in_[at_] == '\n') ++at_;
    }

    // After a field: blanks, then one comma or one line end if there is one.
    void takeSeparator() {
        skipBlanks();
        if (!atEnd() && (in_[at_] == ',' || in_[at_] == '\r')) takeSeparatorByte();
    }

    // Everything up to the next quote, commas and line ends included; NULs dropped.
    std::string quotedName() {
        ++at_;
        std::string name;
        while (!atEnd()) {
            const char c = in_[at_++];
            if (c == Quote) {
                takeSeparator();
                break;
            }
            if (c != '\0') name += c;
        }
        return name;
    }

    // Up to a comma or a CR that does not follow an LF; LFs, CRs right after them and NULs are
    // dropped; then leading blanks, tabs and LFs and trailing blanks are trimmed.
    std::string plainName() {
        std::string name;
        bool afterLineFeed = false;
        while (!atEnd()) {
            const char c = in_[at_];
            if (c == ',' || (c == '\r' && !afterLineFeed)) {
                takeSeparatorByte();
                break;
            }
            ++at_;
            const bool lineFeed = c == '\n';
            const bool dropped = lineFeed || c == '\r' || c == '\0';
            afterLineFeed = lineFeed;
            if (!dropped) name += c;
        }
        const std::size_t first = name.find_first_not_of(" \t\n");
        if (first == std::string::npos) return {};
        name.erase(0, first);
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }

    std::string_view in_;
    std::size_t at_ = 0;
};

}  // namespace

std::string storedName(const std::string& name) {
    std::string stored = name;
    for (char& c : stored) {
        if (c == Quote) c = '\'';
        else if (c == EndOfText) c = '?';
    }
    return stored;
}

HighScoreTable resetTable() {
    HighScoreTable table;
    for (HighScoreEntry& entry : table.entries) entry = {std::string(ResetName), 0};
    return table;
}

std::string scoreFileBytes(const HighScoreTable& table) {
    std::string bytes;
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (i > 0) bytes += ',';
        bytes += Quote + storedName(table.entries[i].name) + Quote + ',' + scoreText(table.entries[i].score);
    }
    return bytes + "\r\n";
}

std::optional<HighScoreTable> parseScoreFile(std::string_view bytes) {
    FieldReader reader(bytes);
    HighScoreTable table;
    for (HighScoreEntry& entry : table.entries) {
        if (!reader.fieldBegins()) return std::nullopt;
        entry.name = reader.name();
        if (!reader.fieldBegins()) return std::nullopt;
        entry.score = reader.score();
    }
    return table;
}

}  // namespace scores
