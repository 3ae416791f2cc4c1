#include "app/title_marker.h"

#include <utility>

#include "app/images.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

namespace {

// The marker is always put with Xor: a second put at the same point removes it.
void putMarker(int x, int y) { putImage(x, y, markerSprite, RasterOp::Xor); }

}  // namespace

bool menuActsOn(const std::string& key) {
    return key == keys::Space || key == keys::Enter || key == keys::Esc || key == keys::F10;
}

MarkerStop runMarker() {
    for (;;) {
        for (const LapEdge& edge : lapEdges) {
            // An extra marker one step before the first position, so that the first step, like
            // every other, has one to remove.
            int x = edge.x - edge.stepX;
            int y = edge.y - edge.stepY;
            putMarker(x, y);
            for (int i = 0; i < edge.steps; ++i) {
                putMarker(x, y);
                x = edge.x + i * edge.stepX;
                y = edge.y + i * edge.stepY;
                putMarker(x, y);
                std::string key = pollKey();
                if (menuActsOn(key)) return {std::move(key), x, y};
                busyPause(5);
            }
            putMarker(x, y);
        }
    }
}

}  // namespace app
