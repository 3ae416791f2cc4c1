// The title screen's images: the logo and the two halves of the credit line. startUp builds them
// once; the main menu and the exit sequence put them.
#pragma once

#include <string_view>

namespace app {

// The line that slides together under the logo; 36 characters, never printed whole.
inline constexpr std::string_view creditLine = "Lull the ball to sleep and have fun!";
static_assert(creditLine.size() == 36);

// Draws each image on page 0 (blank, while page 1 is shown), captures it and clears it away.
// On return page 0 is blank and the text colour is 14.
void buildTitleImages();

}  // namespace app
