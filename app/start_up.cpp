/*
 * Uses page 0 as a drawing board: each image is captured and wiped before the next is drawn, so
 * the order of calls matters.
 */
#include "app/start_up.h"

#include <utility>

#include "app/images.h"
#include "app/title_images.h"
#include "game/ball_sprite.h"
#include "game/game_state.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

void buildSprites() {
    fillBox(0, 0, 5, 5, 12);
    for (auto [x, y] : {std::pair{0, 0}, {0, 5}, {5, 0}, {5, 5}}) plotPoint(x, y, 4);
    // Both corners are included, so 0 to 5 gives 6 pixels a side.
    markerSprite = captureImage(0, 0, 5, 5);
    clearPage();
    game::buildBallSprite();
}

void startUp() {
    // Everything is drawn on page 0 while the blank page 1 is shown.
    setScreenPages(0, 1);
    clearPage();
    seedRandom(clockSeconds());
    buildSprites();
    game::gameState.score = 0;
    buildTitleImages();
    setScreenPages(0, 0);
}

}  // namespace app
