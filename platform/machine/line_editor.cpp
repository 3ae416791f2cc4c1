// readLine: the prompt and "? ", then a line typed at the text cursor with echo in the text colour
// and a blinking underline cursor where the next character goes; Enter ends it with a line end,
// and a line whose item is followed by more than blanks is asked again after "Redo from start".
// A close of the window while the line is typed ends it as Enter does (Machine::close).
// The line runs on across rows; when it would pass row 24 the rows above scroll up.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/costs.h"
#include "platform/machine/line_buffer.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr Nanos BlinkHalfPeriod = 250'000'000;  // shown for a quarter second, hidden for one
constexpr int BeepFrequency = 800;
constexpr double BeepDuration = 2;  // clock ticks: about a ninth of a second
constexpr int CellWidth = 8, CellHeight = 14;
constexpr int LastScrolledRow = 24;

// Text cells counted from the top left, row by row: cell n is at row n / 80 + 1, column n % 80 + 1.
int rowOf(int cell) { return cell / TextColumns + 1; }
int columnOf(int cell) { return cell % TextColumns + 1; }

class EditSession {
public:
    explicit EditSession(Machine& machine) : machine_(machine) {
        const Screen& screen = machine.screen();
        // Right after a character in column 80 the cursor's column is 81: the next row's first cell.
        start_ = (screen.cursorRow() - 1) * TextColumns + screen.cursorColumn() - 1;
    }

    std::string run() {
        makeRoom();
        show();
        for (;;) {
            // A close (held by the machine) ends the line as Enter does, with what was typed so far:
            // the keys typed before it that still wait in the buffer too.
            if (machine_.closeHeld() && machine_.keys().size() == 0) {
                hide();
                endLine();
                return line_.text();
            }
            // The wait for a key may block, but not past the next blink.
            const std::string key = machine_.pollKey(costs::KeyPoll, nextBlink_);
            if (key.empty()) {
                if (machine_.now() >= nextBlink_) shown_ ? hide() : show(false);
                continue;
            }
            const LineBuffer::Edit edit = line_.apply(key);
            using Kind = LineBuffer::Edit::Kind;
            switch (edit.kind) {
            case Kind::None:
                continue;
            case Kind::Refused:
                playTone(BeepFrequency, BeepDuration);
                continue;
            case Kind::Moved:
                hide();
                break;
            case Kind::Changed:
                hide();
                makeRoom();
                redraw(edit.changedFrom, std::max(edit.oldLength, line_.text().size()));
                break;
            case Kind::Entered:
                hide();
                endLine();
                return line_.text();
            }
            show();
        }
    }

private:
    // Scrolls while the cell after the line's end would lie below row 24.
    void makeRoom() {
        while (rowOf(end()) > LastScrolledRow && start_ >= TextColumns) {
            moveTextCursor(LastScrolledRow, 1);
            printText("", Ending::Line);
            start_ -= TextColumns;
        }
    }

    // Draws the line's characters from position `from`, and blanks up to position `to`.
    void redraw(std::size_t from, std::size_t to) {
        const std::string& text = line_.text();
        std::size_t i = from;
        while (i < to) {
            const int cell = start_ + static_cast<int>(i);
            if (rowOf(cell) > TextRows) return;
            // One run of cells per row, so that no print starts a new row by itself.
            const std::size_t run = std::min<std::size_t>(to - i, TextColumns - columnOf(cell) + 1);
            std::string cells;
            for (std::size_t j = i; j < i + run; ++j) cells += j < text.size() ? text[j] : ' ';
            moveTextCursor(rowOf(cell), columnOf(cell));
            printText(cells, Ending::Semicolon);
            i += run;
        }
    }

    // The line end after the last character, as though the line had just been printed: a line
    // that fills its row to column 80 ends on the next row, not one further.
    void endLine() {
        const int cell = end();
        if (cell % TextColumns == 0) {
            const std::string& text = line_.text();
            moveTextCursor(rowOf(cell - 1), TextColumns);
            printText(std::string(1, text.empty() ? ' ' : text.back()), Ending::Semicolon);
        } else {
            moveTextCursor(rowOf(cell), columnOf(cell));
        }
        printText("", Ending::Line);
    }

    int end() const { return start_ + static_cast<int>(line_.text().size()); }

    // The cursor underlines the cell where the next character goes; what lay there is kept and
    // put back when it hides.
    void show(bool restartBlink = true) {
        const int cell = start_ + static_cast<int>(line_.position());
        if (rowOf(cell) > TextRows) return;
        cursorX_ = CellWidth * (columnOf(cell) - 1);
        cursorY_ = CellHeight * (rowOf(cell) - 1) + CellHeight - 2;
        under_ = captureImage(cursorX_, cursorY_, cursorX_ + CellWidth - 1, cursorY_ + 1);
        Image bar{CellWidth, 2, std::vector<std::uint8_t>(2 * CellWidth, static_cast<std::uint8_t>(machine_.screen().textColor()))};
        putImage(cursorX_, cursorY_, bar, RasterOp::Pset);
        shown_ = true;
        nextBlink_ = restartBlink ? machine_.now() + BlinkHalfPeriod : nextBlink_ + BlinkHalfPeriod;
    }

    void hide() {
        if (!shown_) return;
        putImage(cursorX_, cursorY_, under_, RasterOp::Pset);
        shown_ = false;
        nextBlink_ += BlinkHalfPeriod;
    }

    Machine& machine_;
    LineBuffer line_;
    int start_ = 0;
    bool shown_ = false;
    int cursorX_ = 0, cursorY_ = 0;
    Image under_;
    Nanos nextBlink_ = 0;
};

// Tells the backend that a line is being typed, and holds closes, for as long as the editor runs.
class Editing {
public:
    explicit Editing(Machine& machine) : machine_(machine) {
        machine_.holdCloses();  // until the caller has stored the line (endIfClosed)
        machine_.editingLine(true);
        machine_.backend().lineEditing(machine_, true);
    }
    ~Editing() {
        machine_.editingLine(false);
        machine_.backend().lineEditing(machine_, false);
    }
    Editing(const Editing&) = delete;
    Editing& operator=(const Editing&) = delete;

private:
    Machine& machine_;
};

}  // namespace

std::string readLine(std::string_view prompt) {
    Machine& machine = Machine::current();
    const Editing editing(machine);
    Screen& screen = machine.screen();
    // The editor's cursor is drawn with captures and puts; the graphics last point is put back
    // afterwards, so that the line editor leaves the drawing state as it found it.
    const double lastX = screen.lastX(), lastY = screen.lastY();

    for (;;) {
        printText(std::string(prompt) + "? ", Ending::Semicolon);
        const std::string line = EditSession(machine).run();
        std::optional<std::string> item = inputItem(line);
        // A line ended by a close cannot be asked again: its item is taken as far as it goes.
        if (!item && machine.closeHeld()) item = leadingItem(line);
        if (item) {
            screen.restoreLastPoint(lastX, lastY);
            return *item;
        }
        printText("Redo from start", Ending::Line);
    }
}

}  // namespace platform
