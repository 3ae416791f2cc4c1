// The high-score table and the bytes of its file: the exact line the game writes and the tolerant
// reader that also takes files edited by hand. No disk access here; score_file.h reads and writes
// the file. Used by the score file, the high-score entry and the tests; docs/SCORE_FILE.md
// describes the format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

inline constexpr int TableSize = 10;
inline constexpr std::string_view ResetName = "...................";  // 19 full stops

struct HighScoreEntry {
    std::string name;  // code page 437 bytes, as typed
    float score = 0;

    bool operator==(const HighScoreEntry&) const = default;
};

// Entry 0 is the best (the board's first row).
struct HighScoreTable {
    std::array<HighScoreEntry, TableSize> entries;

    bool operator==(const HighScoreTable&) const = default;
};

// Ten entries of the reset name with the score 0.
HighScoreTable resetTable();

// A name as the file stores it: a double quote becomes an apostrophe and a byte 26 a question mark.
std::string storedName(const std::string& name);

// The whole file as the game writes it: one line of ten quoted names and ten scores, CR LF.
// A double quote in a name becomes an apostrophe and a byte 26 a question mark, since either
// would break the file for the reader.
std::string scoreFileBytes(const HighScoreTable& table);

// Reads the first 20 fields of a file's bytes by the tolerant rules; nothing when the input ends
// before the 20th field begins. Safe on any bytes whatever.
std::optional<HighScoreTable> parseScoreFile(std::string_view bytes);

}  // namespace scores
