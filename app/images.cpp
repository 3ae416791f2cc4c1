#include "app/images.h"

namespace app {

platform::Image markerSprite;
platform::Image ballSprite;
platform::Image logoImage;
platform::Image creditHalfA;
platform::Image creditHalfB;

}  // namespace app
