/*
 * Defines the title images that start-up fills by capturing the page.
 */
#include "app/images.h"

namespace app {

platform::Image markerSprite;
platform::Image logoImage;
platform::Image creditHalfA;
platform::Image creditHalfB;

}  // namespace app
