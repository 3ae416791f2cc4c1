// The line editor: its keys on the edited line and the item rule as pure pieces, then readLine on
// the headless machine: prompt, echo, cursor and its blink, the refusals with their beep, the
// line end, "Redo from start", and a line that runs past the screen's rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "platform/machine/line_buffer.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "support/text_cells.h"

namespace platform {
namespace {

using namespace std::string_literals;
using testsupport::textAt;
using Kind = LineBuffer::Edit::Kind;

LineBuffer typed(const std::vector<std::string>& keys) {
    LineBuffer line;
    for (const std::string& key : keys) line.apply(key);
    return line;
}

const std::string L(keys::Left), R(keys::Right), H(keys::Home), E(keys::End), Del(keys::Delete),
    BS(keys::Backspace), Esc(keys::Esc);

TEST(LineBuffer, EditingKeys) {
    struct Case {
        std::vector<std::string> keys;
        std::string text;
        std::size_t position;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, "abc", 3},
        {{"a", "b", "c", L, L, "X"}, "aXbc", 2},        // typed characters are inserted
        {{"a", "b", "c", BS}, "ab", 2},
        {{"a", "b", "c", L, BS}, "ac", 1},
        {{"a", "b", "c", H, Del}, "bc", 0},
        {{"a", "b", "c", H, R, R, E, "d"}, "abcd", 4},
        {{"a", "b", "c", Esc, "z"}, "z", 1},             // Esc clears the line
        {{BS, Del, L, "a", R, R, Del}, "a", 1},           // nothing to delete or pass
        {{"a", std::string(keys::F1), std::string(keys::Up), "\t", "\n", "", "b"}, "ab", 2},
        {{"\x80", "\xe1", "\x01"}, "\x80\xe1\x01", 3},    // code page 437 characters of any byte
    };
    for (const Case& c : cases) {
        const LineBuffer line = typed(c.keys);
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.position(), c.position) << c.text;
    }
}

TEST(LineBuffer, RefusesACharacterBeyond255AndOneWithoutAGlyph) {
    LineBuffer line;
    for (int i = 0; i < 255; ++i) ASSERT_EQ(line.apply("x").kind, Kind::Changed);
    EXPECT_EQ(line.apply("y").kind, Kind::Refused);
    EXPECT_EQ(line.text(), std::string(255, 'x'));
    line.apply(BS);
    EXPECT_EQ(line.apply("y").kind, Kind::Changed);
    EXPECT_EQ(line.text().back(), 'y');
    EXPECT_EQ(typed({}).text(), "");
    LineBuffer other;
    EXPECT_EQ(other.apply(keys::NoGlyph).kind, Kind::Refused);
    EXPECT_EQ(other.text(), "");
}

TEST(LineBuffer, ReportsWhatToRedraw) {
    LineBuffer line = typed({"a", "b", "c", "d", L, L});
    const LineBuffer::Edit edit = line.apply(BS);
    EXPECT_EQ(edit.kind, Kind::Changed);
    EXPECT_EQ(edit.changedFrom, 1u);
    EXPECT_EQ(edit.oldLength, 4u);
    EXPECT_EQ(line.apply(L).kind, Kind::Moved);
    EXPECT_EQ(line.apply(L).kind, Kind::None);
    EXPECT_EQ(line.apply(keys::Enter).kind, Kind::Entered);
}

TEST(InputItem, QuotedUnquotedAndRedo) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Ann", "Ann"},
        {"   Ann Lee   ", "Ann Lee"},
        {"", ""},
        {"    ", ""},
        {"Last, First", std::nullopt},      // a comma outside quotes: typed again
        {"Ann,", std::nullopt},
        {"\"Last, First\"", "Last, First"},
        {"  \"  padded \"   ", "  padded "},
        {"\"a\" b", std::nullopt},
        {"\"unclosed, still", "unclosed, still"},
        {"ab\"c", "ab\"c"},
        {"\"\"", ""},
    };
    for (const auto& [line, item] : cases) {
        EXPECT_EQ(inputItem(line), item) << line;
        // A line ended by a close, which cannot be asked again, keeps its item whatever follows.
        if (item) {
            EXPECT_EQ(leadingItem(line), *item) << line;
        }
    }
    EXPECT_EQ(leadingItem("Last, First"), "Last");
    EXPECT_EQ(leadingItem("  \"a\" b"), "a");
}

// readLine run on the machine after `before` (which may press keys into the buffer), with the
// script's keys; what it returned, the result, and whatever `after` saw.
struct LineRun {
    std::optional<std::string> item;
    platform::headless::ReplayResult result;
};

LineRun readOnMachine(const std::string& script, int row, int column, const std::function<void()>& before = {},
                      const std::function<void()>& after = {}) {
    LineRun run;
    run.result = platform::headless::replay(script, [&] {
        setScreenPages(0, 0);
        moveTextCursor(row, column);
        if (before) before();
        run.item = readLine("Name ");
        if (after) after();
    });
    return run;
}

void press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) Machine::current().keys().press(key);
}

TEST(ReadLine, PromptEchoEditingAndTheLineEnd) {
    const LineRun run = readOnMachine("wait 100\ntype abcd\nkey left\nkey left\nkey backspace\ntype X\n"
                                      "key home\nkey del\nkey end\ntype !\nwait 100\nkey enter\nwait 100\n",
                                      5, 10, {}, [] { printText("after", Ending::Semicolon); });
    ASSERT_TRUE(run.item);
    EXPECT_EQ(*run.item, "Xcd!");
    const auto& page = run.result.pages[0];
    // The deleted characters' cells are blank again, and no cursor is left on the line.
    EXPECT_EQ(textAt(page, 5, 10, 14), "Name ? Xcd!   ");
    EXPECT_EQ(textAt(page, 6, 1, 5), "after");  // Enter ended the line
    EXPECT_TRUE(testsupport::inkedIn(page, 5, 1, 80, 15));
}

TEST(ReadLine, EchoesInTheTextColourAndLeavesTheDrawingStateAsItWas) {
    double lastX = 0, lastY = 0;
    int drawing = -1;
    const LineRun run = readOnMachine(
        "wait 100\ntype Zed\nkey left\nwait 10\nkey enter\nwait 100\n", 3, 1,
        [] {
            setTextColor(14);
            plotPoint(100, 200, 3);
        },
        [&] {
            const Screen& s = Machine::current().screen();
            lastX = s.lastX(), lastY = s.lastY(), drawing = s.drawingColor();
        });
    EXPECT_EQ(*run.item, "Zed");
    EXPECT_TRUE(testsupport::inkedIn(run.result.pages[0], 3, 1, 80, 14));
    EXPECT_EQ(textAt(run.result.pages[0], 3, 1, 10), "Name ? Zed");
    EXPECT_EQ((std::vector<double>{lastX, lastY}), (std::vector<double>{100, 200}));
    EXPECT_EQ(drawing, 3);
}

// Colour numbers of the two bottom pixel rows of a cell.
std::vector<int> underline(const Page& page, int row, int column) {
    std::vector<int> pixels;
    for (int y = 12; y < 14; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(page[(14 * (row - 1) + y) * ScreenWidth + 8 * (column - 1) + x]);
    return pixels;
}

TEST(ReadLine, TheCursorBlinksWhereTheNextCharacterGoes) {
    const std::vector<int> bar(16, 15), none(16, 0);
    // "ab" typed at 100 ms: the cursor stands in the third cell for a quarter second, then hides.
    const std::string typing = "wait 100\ntype ab\n";
    EXPECT_EQ(underline(readOnMachine(typing + "wait 200\n", 1, 1).result.pages[0], 1, 10), bar);
    EXPECT_EQ(underline(readOnMachine(typing + "wait 400\n", 1, 1).result.pages[0], 1, 10), none);
    EXPECT_EQ(underline(readOnMachine(typing + "wait 650\n", 1, 1).result.pages[0], 1, 10), bar);

    // Moved back over a character, it underlines that one, and the character stays.
    const auto over = readOnMachine(typing + "key left\nwait 100\n", 1, 1).result.pages[0];
    EXPECT_EQ(underline(over, 1, 9), bar);
    EXPECT_EQ(underline(over, 1, 10), none);
    const auto hidden = readOnMachine(typing + "key left\nwait 300\n", 1, 1).result.pages[0];
    EXPECT_EQ(textAt(hidden, 1, 1, 9), "Name ? ab");
}

TEST(ReadLine, RefusalsBeepAndLeaveTheLineAsItWas) {
    // A character without a glyph, then one beyond the 255th.
    std::string script = "wait 100\n";
    for (int i = 0; i < 16; ++i) script += "type " + std::string(15, static_cast<char>('a' + i)) + "\nwait 50\n";
    script += "type " + std::string(13, 'Q') + "\nwait 50\ntype z\nwait 500\nkey enter\nwait 100\n";
    const LineRun run = readOnMachine(script, 2, 1, [] { press({"<", std::string(keys::NoGlyph), ">"}); });
    ASSERT_TRUE(run.item);
    EXPECT_EQ(run.item->size(), 255u);
    EXPECT_EQ(run.item->substr(0, 4), "<>aa");
    EXPECT_EQ(run.item->back(), 'Q');  // the 256th, "z", was refused
    // Two beeps, nothing else sounded.
    std::size_t beeps = 0;
    for (std::size_t at = 0; (at = run.result.events.find("tone ", at)) != std::string::npos; ++at) ++beeps;
    EXPECT_EQ(beeps, 2u);
    EXPECT_NE(run.result.events.find(" 800 "), std::string::npos);
    // The line runs on across rows: "Name ? " and 255 characters fill rows 2 to 5.
    EXPECT_EQ(textAt(run.result.pages[0], 5, 1, 22), run.item->substr(233));
}

TEST(ReadLine, AnItemFollowedByMoreIsAskedAgain) {
    const LineRun run = readOnMachine("wait 100\ntype Last, First\nkey enter\nwait 200\ntype \"Last, First\"\n"
                                      "key enter\nwait 100\n",
                                      10, 29);
    ASSERT_TRUE(run.item);
    EXPECT_EQ(*run.item, "Last, First");
    const auto& page = run.result.pages[0];
    EXPECT_EQ(textAt(page, 10, 29, 18), "Name ? Last, First");
    EXPECT_EQ(textAt(page, 11, 1, 16), "Redo from start ");
    EXPECT_EQ(textAt(page, 12, 1, 20), "Name ? \"Last, First\"");
}

TEST(ReadLine, ALineThatFillsItsRowEndsOnTheNextRow) {
    // "Name ? " from column 61 leaves 13 cells, to column 80.
    const LineRun run = readOnMachine("wait 100\ntype 1234567890123\nkey enter\nwait 100\n", 7, 61, {},
                                      [] { printText("next", Ending::Semicolon); });
    EXPECT_EQ(*run.item, "1234567890123");
    EXPECT_EQ(textAt(run.result.pages[0], 7, 68, 13), "1234567890123");
    EXPECT_EQ(textAt(run.result.pages[0], 8, 1, 5), "next ");
}

TEST(ReadLine, ALineThatWouldPassRow24ScrollsTheRowsAbove) {
    const LineRun run = readOnMachine("wait 100\ntype 0123456789\nwait 50\ntype abcdefghij\nwait 100\nkey enter\nwait 100\n",
                                      24, 70, [] {
                                          moveTextCursor(1, 1);
                                          printText("top", Ending::Semicolon);
                                          moveTextCursor(24, 70);
                                      });
    EXPECT_EQ(*run.item, "0123456789abcdefghij");
    const auto& page = run.result.pages[0];
    EXPECT_EQ(textAt(page, 1, 1, 3), "   ");  // scrolled away
    // Typed on rows 23 and 24, then Enter's line end on row 24 scrolled once more.
    EXPECT_EQ(textAt(page, 22, 70, 11), "Name ? 0123");
    EXPECT_EQ(textAt(page, 23, 1, 16), "456789abcdefghij");
    EXPECT_EQ(textAt(page, 24, 1, 16), std::string(16, ' '));
    EXPECT_EQ(run.result.programStatus, 0);
}

}  // namespace
}  // namespace platform
