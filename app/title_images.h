// The title screen's images: the logo and the two halves of the credit line.
#pragma once

namespace app {

// Draws each image on page 0 (blank, while page 1 is shown), captures it and clears it away.
// On return page 0 is blank and the text colour is 14.
void buildTitleImages();

}  // namespace app
