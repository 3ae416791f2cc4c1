// The display's pages and drawing: mode entry, page choice, points, lines, boxes, paths,
// capture and put of images, and the dirty rectangles the presenters read. Text output is in
// screen_text.cpp, the number format in number_format.cpp.
#include "platform/machine/screen.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

const std::array<std::uint32_t, 16> egaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

using Coord = std::int64_t;

// Coordinates farther out than this are held here: far enough off the screen that the pixels a
// line passes on the screen stay exact for any sensible input, near enough that the line
// arithmetic cannot overflow.
constexpr Coord Far = Coord{1} << 29;

constexpr PixelRect WholePage{0, 0, ScreenWidth - 1, ScreenHeight - 1};

// Nearest whole number, halves to even, clamped to [-limit, limit].
Coord nearestEven(double value, Coord limit) {
    if (value >= static_cast<double>(limit)) return limit;
    if (value <= -static_cast<double>(limit)) return -limit;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<Coord>(whole);
}

// A coordinate as a pixel position. A coordinate that is not a number is a caller fault.
Coord toPixel(double value) {
    if (std::isnan(value)) throw IllegalFunctionCall{};
    return nearestEven(value, Far);
}

bool onScreen(Coord x, Coord y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

std::uint8_t checkedColour(int colour) {
    if (colour < 0 || colour > 15) throw IllegalFunctionCall{};
    return static_cast<std::uint8_t>(colour);
}

// The pixels of the line from (x1, y1) to (x2, y2), both ends included, that lie on the page.
// Along the longer axis every position gets one pixel; the other coordinate is the exact
// position rounded to the nearest pixel, and a tie goes to the smaller coordinate, so a line
// drawn from either end covers the same pixels. Only the positions on the screen are visited:
// the first one's offset is computed, the rest follow by stepping its remainder.
int rasterLine(Page& page, Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t colour, PixelRect& area) {
    const bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    // Work in (major, minor) with the major coordinate increasing.
    Coord m1 = alongX ? x1 : y1, n1 = alongX ? y1 : x1;
    Coord m2 = alongX ? x2 : y2, n2 = alongX ? y2 : x2;
    if (m1 > m2) {
        std::swap(m1, m2);
        std::swap(n1, n2);
    }
    const Coord majorLimit = alongX ? ScreenWidth : ScreenHeight;
    const Coord minorLimit = alongX ? ScreenHeight : ScreenWidth;
    const Coord first = std::max<Coord>(m1, 0), last = std::min<Coord>(m2, majorLimit - 1);
    if (first > last) return 0;

    const Coord span = m2 - m1;  // > 0 unless the line is one point
    const Coord rise = std::llabs(n2 - n1);
    if (rise == 0 && alongX) {  // a row: the exit sweep, separators, box edges
        if (n1 < 0 || n1 >= ScreenHeight) return 0;
        std::memset(&page[static_cast<std::size_t>(n1 * ScreenWidth + first)], colour,
                    static_cast<std::size_t>(last - first + 1));
        area.include(PixelRect{static_cast<int>(first), static_cast<int>(n1), static_cast<int>(last),
                               static_cast<int>(n1)});
        return static_cast<int>(last - first + 1);
    }
    const Coord sign = n2 >= n1 ? 1 : -1;
    const Coord step = alongX ? 1 : ScreenWidth;           // one major position in the page
    const Coord minorStep = alongX ? ScreenWidth : 1;      // one minor position in the page
    // The minor offset at major offset i is floor((2 i rise + bias) / (2 span)): halves round
    // down when the line goes down or right, up when it goes up or left.
    const Coord denominator = 2 * std::max<Coord>(span, 1);
    const Coord bias = sign > 0 ? denominator / 2 - 1 : denominator / 2;
    const Coord numerator = 2 * (first - m1) * rise + bias;
    Coord offset = numerator / denominator, remainder = numerator % denominator;

    int drawn = 0;
    Coord firstDrawn = -1, lastDrawn = -1;
    for (Coord m = first; m <= last; ++m) {
        const Coord n = n1 + sign * offset;
        if (n >= 0 && n < minorLimit) {
            const Coord at = m * step + n * minorStep;
            page[static_cast<std::size_t>(at)] = colour;
            if (firstDrawn < 0) firstDrawn = at;
            lastDrawn = at;
            ++drawn;
        }
        remainder += 2 * rise;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
    // The line is monotone in both coordinates, so its ends span its rectangle.
    if (drawn > 0) {
        area.include(static_cast<int>(firstDrawn % ScreenWidth), static_cast<int>(firstDrawn / ScreenWidth));
        area.include(static_cast<int>(lastDrawn % ScreenWidth), static_cast<int>(lastDrawn / ScreenWidth));
    }
    return drawn;
}

// The rectangle with corners (x1, y1) and (x2, y2), in any order, clipped to the screen.
PixelRect clippedRect(Coord x1, Coord y1, Coord x2, Coord y2) {
    PixelRect r;
    r.x1 = static_cast<int>(std::max<Coord>(std::min(x1, x2), 0));
    r.y1 = static_cast<int>(std::max<Coord>(std::min(y1, y2), 0));
    r.x2 = static_cast<int>(std::min<Coord>(std::max(x1, x2), ScreenWidth - 1));
    r.y2 = static_cast<int>(std::min<Coord>(std::max(y1, y2), ScreenHeight - 1));
    return r;
}

int fillRect(Page& page, const PixelRect& r, std::uint8_t colour) {
    if (r.empty()) return 0;
    const int width = r.x2 - r.x1 + 1;
    for (int y = r.y1; y <= r.y2; ++y) std::memset(&page[y * ScreenWidth + r.x1], colour, width);
    return width * (r.y2 - r.y1 + 1);
}

// Combines an image with the page at (left, top). Colour numbers are four bits; anything above
// them in an image is ignored. Eight pixels go at a time as one 64-bit word, byte by byte.
template <RasterOp op>
void combine(Page& page, int left, int top, const Image& image) {
    constexpr std::uint64_t Low = 0x0F0F0F0F0F0F0F0FULL;
    auto pixels = [](std::uint64_t under, std::uint64_t over) -> std::uint64_t {
        if constexpr (op == RasterOp::Or) return under | (over & Low);
        if constexpr (op == RasterOp::And) return under & over;
        if constexpr (op == RasterOp::Preset) return ~over & Low;
        if constexpr (op == RasterOp::Pset) return over & Low;
        if constexpr (op == RasterOp::Xor) return under ^ (over & Low);
    };
    const int width = image.width;
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* out = &page[(top + row) * ScreenWidth + left];
        const std::uint8_t* in = &image.pixels[static_cast<std::size_t>(row) * width];
        int i = 0;
        for (; i + 8 <= width; i += 8) {
            std::uint64_t under, over;
            std::memcpy(&under, out + i, 8);
            std::memcpy(&over, in + i, 8);
            under = pixels(under, over);
            std::memcpy(out + i, &under, 8);
        }
        for (; i < width; ++i) out[i] = static_cast<std::uint8_t>(pixels(out[i], in[i]) & 15);
    }
}

}  // namespace

int roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(nearestEven(value, Coord{INT_MAX}));
}

Screen::Screen() = default;

void Screen::touched(const PixelRect& area) {
    if (area.empty()) return;
    dirty_[active_].include(area);
    if (active_ == visible_) ++visibleChanges_;
}

void Screen::set(int x, int y, int colour) {
    drawing()[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour);
    touched(PixelRect{x, y, x, y});
}

PixelRect Screen::takeDirty(int page) { return takeDirtyArea(page).bounds(); }

DirtyArea Screen::takeDirtyArea(int page) {
    if (page < 0 || page > 1) return DirtyArea{};
    DirtyArea taken = dirty_[page];
    dirty_[page].clear();
    return taken;
}

void Screen::setScreenPages(int activePage, int visiblePage) {
    if (activePage < 0 || activePage > 1 || visiblePage < 0 || visiblePage > 1) throw IllegalFunctionCall{};
    if (!modeEntered_) {
        modeEntered_ = true;
        for (int p = 0; p < 2; ++p) {
            pages_[p].fill(0);
            cursor_[p] = Cursor{};
            dirty_[p].include(WholePage);
        }
        textColor_ = 15;
        drawingColor_ = 15;
        lastX_ = 320;
        lastY_ = 175;
        ++visibleChanges_;
    }
    active_ = activePage;
    if (visiblePage != visible_) {
        visible_ = visiblePage;
        dirty_[visible_].include(WholePage);
        ++visibleChanges_;
    }
}

int Screen::clearPage() {
    drawing().fill(0);
    cursor_[active_] = Cursor{};
    drawingColor_ = textColor_;
    lastX_ = 320;
    lastY_ = 175;
    touched(WholePage);
    return ScreenWidth * ScreenHeight;
}

int Screen::plotPoint(double x, double y, int colour) {
    const std::uint8_t c = checkedColour(colour);
    const Coord px = toPixel(x), py = toPixel(y);
    drawingColor_ = c;
    lastX_ = x;
    lastY_ = y;
    if (!onScreen(px, py)) return 0;
    set(static_cast<int>(px), static_cast<int>(py), c);
    return 1;
}

int Screen::erasePoint(double x, double y) { return plotPoint(x, y, 0); }

int Screen::drawLine(double x1, double y1, double x2, double y2, int colour) {
    const std::uint8_t c = checkedColour(colour);
    const Coord ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    drawingColor_ = c;
    lastX_ = x2;
    lastY_ = y2;
    PixelRect area;
    const int drawn = rasterLine(drawing(), ax, ay, bx, by, c, area);
    touched(area);
    return drawn;
}

int Screen::drawBox(double x1, double y1, double x2, double y2, int colour) {
    const std::uint8_t c = checkedColour(colour);
    const Coord ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    drawingColor_ = c;
    lastX_ = x2;
    lastY_ = y2;
    const Coord left = std::min(ax, bx), right = std::max(ax, bx);
    const Coord top = std::min(ay, by), bottom = std::max(ay, by);
    // Top and bottom rows whole, then the sides between them; an edge off the screen is not drawn.
    const PixelRect edges[4] = {
        clippedRect(left, top, right, top),
        bottom > top ? clippedRect(left, bottom, right, bottom) : PixelRect{},
        bottom - top > 1 ? clippedRect(left, top + 1, left, bottom - 1) : PixelRect{},
        bottom - top > 1 && right > left ? clippedRect(right, top + 1, right, bottom - 1) : PixelRect{},
    };
    int drawn = 0;
    PixelRect area;
    for (const PixelRect& edge : edges) {
        drawn += fillRect(drawing(), edge, c);
        area.include(edge);
    }
    touched(area);
    return drawn;
}

int Screen::fillBox(double x1, double y1, double x2, double y2, int colour) {
    const std::uint8_t c = checkedColour(colour);
    const PixelRect r = clippedRect(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2));
    drawingColor_ = c;
    lastX_ = x2;
    lastY_ = y2;
    const int drawn = fillRect(drawing(), r, c);
    touched(r);
    return drawn;
}

Image Screen::captureImage(double x1, double y1, double x2, double y2) {
    const Coord ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    if (!onScreen(ax, ay) || !onScreen(bx, by)) throw IllegalFunctionCall{};
    lastX_ = x2;
    lastY_ = y2;
    const int left = static_cast<int>(std::min(ax, bx)), top = static_cast<int>(std::min(ay, by));
    Image image;
    image.width = static_cast<int>(std::llabs(bx - ax)) + 1;
    image.height = static_cast<int>(std::llabs(by - ay)) + 1;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const Page& page = pages_[active_];
    for (int row = 0; row < image.height; ++row)
        std::memcpy(&image.pixels[static_cast<std::size_t>(row) * image.width],
                    &page[(top + row) * ScreenWidth + left], image.width);
    return image;
}

int Screen::putImage(double x, double y, const Image& image, RasterOp op) {
    const Coord px = toPixel(x), py = toPixel(y);
    // A malformed image is as much a caller fault as one that does not fit on the screen.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw IllegalFunctionCall{};
    if (px < 0 || py < 0 || px + image.width > ScreenWidth || py + image.height > ScreenHeight)
        throw IllegalFunctionCall{};
    lastX_ = x;
    lastY_ = y;
    const int left = static_cast<int>(px), top = static_cast<int>(py), width = image.width;
    switch (op) {
    case RasterOp::Or: combine<RasterOp::Or>(drawing(), left, top, image); break;
    case RasterOp::And: combine<RasterOp::And>(drawing(), left, top, image); break;
    case RasterOp::Preset: combine<RasterOp::Preset>(drawing(), left, top, image); break;
    case RasterOp::Pset: combine<RasterOp::Pset>(drawing(), left, top, image); break;
    case RasterOp::Xor: combine<RasterOp::Xor>(drawing(), left, top, image); break;
    }
    touched(PixelRect{left, top, left + width - 1, top + image.height - 1});
    return width * image.height;
}

int Screen::drawPath(std::string_view path) {
    // The whole path is read first, so a path with a fault draws nothing.
    struct Move {
        bool left;
        Coord length;
    };
    std::string text;
    for (char ch : path)
        if (ch != ' ') text += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::vector<Move> moves;
    for (std::size_t i = 0; i < text.size();) {
        const char command = text[i++];
        if (command != 'L' && command != 'D') throw IllegalFunctionCall{};
        Coord length = 0;
        bool digits = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            length = length * 10 + (text[i++] - '0');
            digits = true;
            if (length > 32767) throw IllegalFunctionCall{};
        }
        moves.push_back({command == 'L', digits ? length : 1});
    }

    Coord x = toPixel(lastX_), y = toPixel(lastY_);
    const std::uint8_t c = static_cast<std::uint8_t>(drawingColor_);
    int drawn = 0;
    PixelRect area;
    for (const Move& move : moves) {
        const Coord toX = move.left ? std::max(x - move.length, -Far) : x;
        const Coord toY = move.left ? y : std::min(y + move.length, Far);
        drawn += rasterLine(drawing(), x, y, toX, toY, c, area);
        x = toX;
        y = toY;
    }
    lastX_ = static_cast<double>(x);
    lastY_ = static_cast<double>(y);
    touched(area);
    return drawn;
}

}  // namespace platform
