// Text output on the display: the text colour and cursor, character cells drawn whole, the
// three endings with their print zones, and the scroll of rows 1 to 24 (row 25 stays put).
#include <cstring>

#include "platform/machine/font_cp437.h"
#include "platform/machine/screen.h"

namespace platform {

namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 14;
constexpr int ZoneWidth = 14;
constexpr int ScrolledRows = 24;  // rows 1 to 24 scroll; row 25 never does

}  // namespace

void Screen::setTextColor(int colour) {
    if (colour < 0 || colour > 15) throw IllegalFunctionCall{};
    textColor_ = colour;
}

// Row 25 is accepted here, though no line end leads into it. Only the active page's cursor moves;
// the other page keeps its own.
void Screen::moveTextCursor(int row, int column) {
    if (row < 1 || row > TextRows || column < 1 || column > TextColumns) throw IllegalFunctionCall{};
    cursor_[active_] = Cursor{row, column};
}

int Screen::printText(std::string_view text, Ending ending) { return printItem(text, ending); }

int Screen::printNumber(double value, Ending ending) { return printItem(formatNumber(value), ending); }

// The fit test comes first: at column 75 six cells remain, so a seven-character item starts on the
// next row. An item longer than a whole row wraps inside drawCharacter.
int Screen::printItem(std::string_view item, Ending ending) {
    // A reference, because lineEnd and drawCharacter move this same cursor and the Comma case
    // needs the column they leave.
    Cursor& cursor = cursor_[active_];
    // An item that does not fit in the rest of the row starts on the next one.
    if (cursor.column != 1 && static_cast<int>(item.size()) > TextColumns + 1 - cursor.column) lineEnd();
    int cells = 0;
    for (char c : item) {
        drawCharacter(static_cast<unsigned char>(c));
        ++cells;
    }
    switch (ending) {
    case Ending::Semicolon:
        break;
    case Ending::Line:
        lineEnd();
        break;
    case Ending::Comma: {
        const int blanks = ZoneWidth - (cursor.column - 1) % ZoneWidth;
        // The next zone must fit whole. From column 20, 9 blanks lead to column 29; from column
        // 57, 24 cells remain but 28 are needed, so the row ends instead.
        if (TextColumns + 1 - cursor.column < blanks + ZoneWidth) {
            lineEnd();
        } else {
            for (int i = 0; i < blanks; ++i) drawCharacter(' ');
            cells += blanks;
        }
        break;
    }
    }
    return cells;
}

void Screen::drawCharacter(unsigned char c) {
    Cursor& cursor = cursor_[active_];
    // Wrapping waits for the next character, so a full row followed by a line end advances one
    // row, not two.
    if (cursor.column > TextColumns) lineEnd();
    const int left = CellWidth * (cursor.column - 1), top = CellHeight * (cursor.row - 1);
    const auto ink = static_cast<std::uint8_t>(textColor_);
    const Glyph& glyph = fontCp437[c];
    Page& page = drawing();
    for (int y = 0; y < CellHeight; ++y) {
        std::uint8_t* out = &page[(top + y) * ScreenWidth + left];
        const unsigned bits = glyph[y];
        // Bit 7 is the leftmost pixel. Clear bits write 0, so a blank erases what was there.
        for (int x = 0; x < CellWidth; ++x) out[x] = (bits & (0x80u >> x)) ? ink : 0;
    }
    touched(PixelRect{left, top, left + CellWidth - 1, top + CellHeight - 1});
    ++cursor.column;
}

void Screen::lineEnd() {
    Cursor& cursor = cursor_[active_];
    cursor.column = 1;
    // From row 25 the cursor also returns to row 24, and the rows above scroll.
    if (cursor.row >= ScrolledRows) {
        cursor.row = ScrolledRows;
        scrollUp();
    } else {
        ++cursor.row;
    }
}

void Screen::scrollUp() {
    constexpr int rowBytes = CellHeight * ScreenWidth;
    Page& page = drawing();
    // Source and destination overlap, hence memmove.
    std::memmove(page.data(), page.data() + rowBytes, static_cast<std::size_t>(ScrolledRows - 1) * rowBytes);
    std::memset(page.data() + (ScrolledRows - 1) * rowBytes, 0, rowBytes);
    touched(PixelRect{0, 0, ScreenWidth - 1, ScrolledRows * CellHeight - 1});
}

}  // namespace platform
