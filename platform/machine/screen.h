// The display itself: two 640 × 350 pages of 4-bit colour numbers, the drawing operations, the
// text cells and the standard number format. Pure computation, shared by every backend; the
// machine (machine.h) owns one and charges modeled time for what it draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/dirty_area.h"
#include "platform/machine/pixel_rect.h"
#include "platform/platform.h"

namespace platform {

using Page = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;

// A caller fault of the display ("Illegal function call"): thrown by Screen, reported by the machine.
struct IllegalFunctionCall {};

class Screen {
public:
    Screen();

    // --- the operations of platform.h, with the same rules -------------------------------------
    // Each returns how many pixels it wrote (a cost measure), where that is useful.
    void setScreenPages(int activePage, int visiblePage);
    int clearPage();
    int plotPoint(double x, double y, int colour);
    int erasePoint(double x, double y);
    int drawLine(double x1, double y1, double x2, double y2, int colour);
    int drawBox(double x1, double y1, double x2, double y2, int colour);
    int fillBox(double x1, double y1, double x2, double y2, int colour);
    Image captureImage(double x1, double y1, double x2, double y2);
    int putImage(double x, double y, const Image& image, RasterOp op);
    int drawPath(std::string_view path);
    void setTextColor(int colour);
    void moveTextCursor(int row, int column);
    // Returns the number of character cells drawn.
    int printText(std::string_view text, Ending ending);
    int printNumber(double value, Ending ending);

    // --- state, for the machine, the backends and tests --------------------------------------------
    bool modeEntered() const { return modeEntered_; }
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    const Page& page(int n) const { return pages_[n]; }
    std::uint8_t pixel(int page, int x, int y) const { return pages_[page][y * ScreenWidth + x]; }
    int textColor() const { return textColor_; }
    int drawingColor() const { return drawingColor_; }
    // The active page's cursor. The column is 81 after a character in column 80: the next
    // character then goes to column 1 of the next row.
    int cursorRow() const { return cursor_[active_].row; }
    int cursorColumn() const { return cursor_[active_].column; }
    double lastX() const { return lastX_; }
    double lastY() const { return lastY_; }
    // Puts the last point back where an earlier operation left it (the line editor draws its
    // cursor with captures and puts, and leaves the drawing state as it found it).
    void restoreLastPoint(double x, double y) { lastX_ = x; lastY_ = y; }

    // Pixels written on a page since the last take, for presenting only what changed. A page
    // that becomes the visible one counts as written whole. takeDirty gives the one rectangle
    // around them; takeDirtyArea the few rectangles that they lie in.
    PixelRect takeDirty(int page);
    DirtyArea takeDirtyArea(int page);
    // Counts every change of the visible page (pixels or which page is shown).
    std::uint64_t visibleChanges() const { return visibleChanges_; }

private:
    struct Cursor { int row = 1, column = 1; };

    void set(int x, int y, int colour);
    // Records that `area` of the active page was written: its dirty rectangle, and a change
    // of the visible page when it is the one shown.
    void touched(const PixelRect& area);
    Page& drawing() { return pages_[active_]; }
    void drawCharacter(unsigned char c);
    void lineEnd();
    void scrollUp();
    int printItem(std::string_view item, Ending ending);

    std::array<Page, 2> pages_{};
    std::array<Cursor, 2> cursor_{};
    std::array<DirtyArea, 2> dirty_{};
    bool modeEntered_ = false;
    int active_ = 0;
    int visible_ = 0;
    int textColor_ = 15;
    int drawingColor_ = 15;
    double lastX_ = 320;
    double lastY_ = 175;
    std::uint64_t visibleChanges_ = 0;
};

// Rounds to the nearest whole number, halves to even.
int roundHalfEven(double value);

// The standard EGA default palette as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> egaPalette;

}  // namespace platform
