/*
 * Works out for each view column and row which one or two page pixels it shows and in what
 * proportion, then paints view pixels from those two tables. resize() builds the tables and has to
 * come before drawing: without them reach() is empty and draw() writes nothing. draw() asks
 * reach() for the view area that a changed page rectangle touches, blends across each row and,
 * where needed, between two page rows.
 */
#include "platform/media/page_scaler.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// Mixes two 0xXXRRGGBB colours, `weight` of 256 parts of the second.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
    if (a == b || weight == 0) return a;
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t w = weight;
    // Red and blue share one multiplication: with weights adding up to 256, blue's product stays
    // below bit 16 and red's within 32 bits, so neither spills into the other.
    const std::uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const std::uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
    return redBlue | green;
}

}  // namespace

PageScaler::PageScaler(const std::array<std::uint32_t, 16>& palette, std::uint32_t opaque)
    : palette_(palette), opaque_(opaque) {
    // mix() clears the high byte when it blends but passes it through when it returns early, so it
    // is stripped here and opaque_ alone decides it.
    for (std::uint32_t& colour : palette_) colour &= 0xFFFFFF;
}

std::vector<PageScaler::Tap> PageScaler::taps(int viewSize, int pageSize) {
    std::vector<Tap> result(std::max(0, viewSize));
    if (viewSize <= 0) return result;
    // The enlarged image: `factor` copies of each page pixel, at least as large as the view.
    const int factor = std::max(1, (viewSize + pageSize - 1) / pageSize);
    const double enlarged = static_cast<double>(factor) * pageSize;
    const double step = enlarged / viewSize;
    for (int i = 0; i < viewSize; ++i) {
        // Linear filtering samples at the view pixel's centre, between two enlarged pixels.
        const double u = std::clamp((i + 0.5) * step - 0.5, 0.0, enlarged - 1);
        const int near = static_cast<int>(std::floor(u));
        const int far = std::min(near + 1, static_cast<int>(enlarged) - 1);
        Tap& tap = result[i];
        // For 960 view rows over 350 page rows the factor is 3 and the step 1050 / 960 = 1.09375:
        // view row 2 samples at 2.234, between enlarged rows 2 and 3, so it mixes page rows 0 and
        // 1 with weight 60.
        tap.first = near / factor;
        tap.second = far / factor;
        tap.weight = tap.first == tap.second ? 0 : static_cast<int>(std::lround((u - near) * 256));
        // A weight that rounds to 0 or 256 is one page pixel alone. Afterwards weight 0 implies
        // first == second, which draw() relies on to copy rows and skip the lower one.
        if (tap.weight >= 256) tap.first = tap.second;
        if (tap.weight <= 0 || tap.weight >= 256) {
            tap.second = tap.first;
            tap.weight = 0;
        }
    }
    return result;
}

void PageScaler::resize(int width, int height) {
    columns_ = taps(width, ScreenWidth);
    rows_ = taps(height, ScreenHeight);
}

void PageScaler::range(const std::vector<Tap>& taps, int low, int high, int& from, int& to) {
    // Taps only move forward, so the view pixels that reach [low, high] are one run.
    const auto begin = std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.second < low; });
    const auto end = std::partition_point(begin, taps.end(), [&](const Tap& t) { return t.first <= high; });
    from = static_cast<int>(begin - taps.begin());
    to = static_cast<int>(end - taps.begin());
}

Area PageScaler::reach(const PixelRect& changed) const {
    if (changed.empty() || columns_.empty() || rows_.empty()) return {};
    int x0, x1, y0, y1;
    range(columns_, changed.x1, changed.x2, x0, x1);
    range(rows_, changed.y1, changed.y2, y0, y1);
    // A view smaller than the page passes over some page pixels, so a change can reach no view
    // pixel at all.
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Area PageScaler::draw(const Page& page, const PixelRect& changed, std::uint32_t* view, int pitch) const {
    const Area area = reach(changed);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Tap& row = rows_[y];
        std::uint32_t* out = view + static_cast<std::ptrdiff_t>(y) * pitch;
        // A view row that shows the same page row as the one above it is a copy of that row.
        if (y > area.y && row.weight == 0 && rows_[y - 1].weight == 0 && rows_[y - 1].first == row.first) {
            // The row above was finished earlier in this call, opaque_ included.
            std::copy_n(out - pitch + area.x, area.w, out + area.x);
            continue;
        }
        const std::uint8_t* upper = page.data() + row.first * ScreenWidth;
        const std::uint8_t* lower = page.data() + row.second * ScreenWidth;
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Tap& column = columns_[x];
            const std::uint32_t top = mix(palette_[upper[column.first] & 15], palette_[upper[column.second] & 15], column.weight);
            std::uint32_t colour = top;
            if (row.weight != 0) {
                const std::uint32_t bottom =
                    mix(palette_[lower[column.first] & 15], palette_[lower[column.second] & 15], column.weight);
                colour = mix(top, bottom, row.weight);
            }
            out[x] = colour | opaque_;
        }
    }
    return area;
}

}  // namespace platform::media
