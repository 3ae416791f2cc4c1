// The high-score table and its file "lullaway.scr" in the current directory: the exact bytes the
// game writes, the tolerant reader, and the safe rewrite. Used by the high-score entry, the score
// board and the erase dialog; docs/SCORE_FILE.md describes the format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

inline constexpr int TableSize = 10;
inline constexpr const char* ScoreFileName = "lullaway.scr";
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

// The whole file as the game writes it: one line of ten quoted names and ten scores, CR LF.
// A double quote in a name becomes an apostrophe and a byte 26 a question mark, since either
// would break the file for the reader.
std::string scoreFileBytes(const HighScoreTable& table);

// Reads the first 20 fields of a file's bytes by the tolerant rules; nothing when the input ends
// before the 20th field begins. Safe on any bytes whatever.
std::optional<HighScoreTable> parseScoreFile(std::string_view bytes);

// The fatal report's message for an operating-system error number.
const char* messageForError(int error);

// The table in "lullaway.scr"; a missing file reads as the reset table (the file is not made).
// Any other failure ends the program with the fatal report.
HighScoreTable readScoreFile();

// Replaces "lullaway.scr" with the table: a new file is written beside the old one, flushed to
// the disk and renamed over it, so a failure leaves the old file whole. A read-only file is
// refused. Any failure ends the program with the fatal report.
void writeScoreFile(const HighScoreTable& table);

}  // namespace scores
