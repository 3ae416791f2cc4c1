#include "platform/machine/dirty_area.h"

#include <limits>

namespace platform {

namespace {

// Whether two rectangles overlap, or at most `gap` pixels lie between them.
bool near(const PixelRect& a, const PixelRect& b, int gap) {
    const int reach = gap + 1;
    return a.x1 <= b.x2 + reach && b.x1 <= a.x2 + reach && a.y1 <= b.y2 + reach && b.y1 <= a.y2 + reach;
}

PixelRect joined(PixelRect a, const PixelRect& b) {
    a.include(b);
    return a;
}

}  // namespace

void DirtyArea::remove(std::size_t i) { rects_[i] = rects_[--count_]; }

void DirtyArea::include(const PixelRect& area) {
    if (area.empty()) return;
    PixelRect grown = area;
    // Every rectangle that the new one comes near is taken into it; as it grows it may come
    // near others, so the search starts again until none is left.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < count_; ++i) {
            if (near(rects_[i], grown, Gap)) {
                grown.include(rects_[i]);
                remove(i);
                merged = true;
                break;
            }
        }
    }
    if (count_ < Capacity) {
        rects_[count_++] = grown;
        return;
    }
    // Full: the rectangle whose union with the new one adds the least area takes it.
    std::size_t best = 0;
    long least = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < count_; ++i) {
        const long added = joined(rects_[i], grown).area() - rects_[i].area();
        if (added < least) least = added, best = i;
    }
    grown.include(rects_[best]);
    remove(best);
    include(grown);
}

PixelRect DirtyArea::bounds() const {
    PixelRect all;
    for (const PixelRect& r : *this) all.include(r);
    return all;
}

}  // namespace platform
