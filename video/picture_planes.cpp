/*
 * Turns packed pixels into three separate byte planes, writing through the caller's pointers and
 * pitches and keeping no state between calls. One conversion takes 2 × 2 blocks and applies
 * integer weights worked out once at static initialisation, storing four luma samples and one pair
 * of chroma samples for each block. The other only sorts the colour bytes into planes, so it loses
 * nothing.
 */
#include "video/picture_planes.h"

#include <algorithm>
#include <cmath>

namespace platform::video {

namespace {

constexpr int Shift = 16;

// BT.709's weights of R, G and B, scaled to limited range (Y' 16-235, Cb and Cr 16-240) and by 2^16.
struct Weights {
    int yr, yg, yb;
    int ur, ug, ub;
    int vr, vg, vb;
};

// Each luma row sums to 219/255 of 2^16: 11966 + 40254 + 4064 = 56284, which takes white to 16 +
// 219 = 235. The chroma rows sum to zero within rounding, so any grey lands on 128.
Weights bt709() {
    constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    const auto fixed = [](double v) { return static_cast<int>(std::lround(v * (1 << Shift))); };
    const double luma = 219.0 / 255, chroma = 224.0 / 255;
    return {fixed(luma * kr), fixed(luma * kg), fixed(luma * kb),
            fixed(-chroma * kr / (2 * (1 - kb))), fixed(-chroma * kg / (2 * (1 - kb))), fixed(chroma * 0.5),
            fixed(chroma * 0.5), fixed(-chroma * kg / (2 * (1 - kr))), fixed(-chroma * kb / (2 * (1 - kr)))};
}

const Weights weights = bt709();

std::uint8_t clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 255); }
int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 255); }
int blue(std::uint32_t p) { return static_cast<int>(p & 255); }

}  // namespace

void toYuv420(const std::uint32_t* view, int width, int height, media::Area area, const Planes& planes) {
    // Rounds the start down and the end up to even, then clips to the view: x = 5, w = 4 covers
    // pixels 5 to 8 and becomes 4 to 9. An even width and height keep the clipped end even, so the
    // block loop never reads past a row.
    const int x0 = std::max(0, area.x) & ~1, y0 = std::max(0, area.y) & ~1;
    const int x1 = std::min(width, (area.x + area.w + 1) & ~1), y1 = std::min(height, (area.y + area.h + 1) & ~1);
    const Weights& w = weights;
    constexpr int Half = 1 << (Shift - 1);
    for (int y = y0; y < y1; y += 2) {
        const std::uint32_t* top = view + static_cast<std::ptrdiff_t>(y) * width;
        const std::uint32_t* bottom = top + width;
        std::uint8_t* lumaTop = planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.pitch[0];
        std::uint8_t* lumaBottom = lumaTop + planes.pitch[0];
        // Chroma planes have half the rows, and y is even here, so y / 2 is exact.
        std::uint8_t* cb = planes.data[1] + static_cast<std::ptrdiff_t>(y / 2) * planes.pitch[1];
        std::uint8_t* cr = planes.data[2] + static_cast<std::ptrdiff_t>(y / 2) * planes.pitch[2];
        for (int x = x0; x < x1; x += 2) {
            int r = 0, g = 0, b = 0;
            for (const std::uint32_t* row : {top, bottom}) {
                std::uint8_t* luma = row == top ? lumaTop : lumaBottom;
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t p = row[x + dx];
                    // Adding half before the shift rounds to nearest instead of down.
                    luma[x + dx] = clamp8(16 + ((w.yr * red(p) + w.yg * green(p) + w.yb * blue(p) + Half) >> Shift));
                    r += red(p);
                    g += green(p);
                    b += blue(p);
                }
            }
            // The block's mean colour, whose sums are four times it: two more bits of shift.
            constexpr int Quarter = Half << 2;
            // Pure blue sums to 4 × 255 = 1020, and 1020 × 28784 shifted by 18 gives 112, so Cb is
            // 240.
            cb[x / 2] = clamp8(128 + ((w.ur * r + w.ug * g + w.ub * b + Quarter) >> (Shift + 2)));
            cr[x / 2] = clamp8(128 + ((w.vr * r + w.vg * g + w.vb * b + Quarter) >> (Shift + 2)));
        }
    }
}

// The area is used as it is, neither widened nor clipped, so it must already lie within the view.
void toGbr(const std::uint32_t* view, int width, media::Area area, const Planes& planes) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint32_t* row = view + static_cast<std::ptrdiff_t>(y) * width;
        std::uint8_t* g = planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.pitch[0];
        std::uint8_t* b = planes.data[1] + static_cast<std::ptrdiff_t>(y) * planes.pitch[1];
        std::uint8_t* r = planes.data[2] + static_cast<std::ptrdiff_t>(y) * planes.pitch[2];
        for (int x = area.x; x < area.x + area.w; ++x) {
            g[x] = static_cast<std::uint8_t>(green(row[x]));
            b[x] = static_cast<std::uint8_t>(blue(row[x]));
            r[x] = static_cast<std::uint8_t>(red(row[x]));
        }
    }
}

}  // namespace platform::video
