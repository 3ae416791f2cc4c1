// Reading text back off a page, cell by cell: what each 8 × 14 cell shows and in which colour.
// Shared by the tests of every screen that prints (score board, name entry, the game's endings).
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/font_cp437.h"
#include "platform/machine/screen.h"

namespace testsupport {

// The cell's ink: the one non-zero colour in it, 0 for a blank cell, -1 when it holds several.
inline int inkAt(const platform::Page& page, int row, int column) {
    int ink = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int c = page[(14 * (row - 1) + y) * platform::ScreenWidth + 8 * (column - 1) + x];
            if (c == 0) continue;
            if (ink != 0 && ink != c) return -1;
            ink = c;
        }
    }
    return ink;
}

// The character a cell shows, whatever its colour: printable ASCII first, then the rest of the
// font; '\0' when the cell matches no glyph (a cursor over it, a star, two colours).
inline char charAt(const platform::Page& page, int row, int column) {
    platform::Glyph seen{};
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (page[(14 * (row - 1) + y) * platform::ScreenWidth + 8 * (column - 1) + x] != 0)
                seen[y] = static_cast<std::uint8_t>(seen[y] | (0x80u >> x));
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < 256; ++c) {
            const bool printable = c >= 32 && c < 127;
            if (printable == (pass == 0) && platform::fontCp437[c] == seen) return static_cast<char>(c);
        }
    }
    return '\0';
}

// The characters of `count` cells from (row, column) on.
inline std::string textAt(const platform::Page& page, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += charAt(page, row, column + i);
    return text;
}

// Whether every non-blank cell of `count` cells from (row, column) has this ink.
inline bool inkedIn(const platform::Page& page, int row, int column, int count, int colour) {
    for (int i = 0; i < count; ++i) {
        const int ink = inkAt(page, row, column + i);
        if (ink != 0 && ink != colour) return false;
    }
    return true;
}

}  // namespace testsupport
