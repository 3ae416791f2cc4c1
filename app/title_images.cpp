// Placeholder until the title images are drawn: empty images of the right sizes.
#include "app/title_images.h"

#include "app/images.h"

namespace app {

void buildTitleImages() {
    platform::setTextColor(14);
    logoImage = platform::captureImage(105, 20, 535, 110);
    creditHalfA = platform::captureImage(0, 0, 300, 12);
    creditHalfB = platform::captureImage(0, 0, 300, 12);
}

}  // namespace app
