#include "app/exit_sequence.h"

#include <string>

#include "app/images.h"
#include "app/title_screen.h"
#include "platform/platform.h"

namespace app {

using namespace platform;

void exitSequence() {
    // The marker stands at the last point, where the menu's last put left it.
    putImage(markerSprite, RasterOp::Xor);

    // Blanks take the prompt lines away, the green name included: printed cells are drawn whole.
    for (const PromptLine& line : promptLines) {
        moveTextCursor(line.row, line.column);
        printText(std::string(line.text.size(), ' '), Ending::Line);
    }

    putImage(creditX, creditY, creditHalfA, RasterOp::Xor);
    putImage(creditX, creditY, creditHalfB, RasterOp::Xor);
    busyPause(1000);

    setTextColor(9);
    moveTextCursor(15, 27);
    printText(authorLine, Ending::Line);
    setTextColor(15);
    busyPause(5000);

    // A yellow line runs down the screen, one row a step, leaving every row behind it black.
    for (int y = 0; y <= 352; ++y) {
        drawLine(0, y, 640, y, 14);
        drawLine(0, y - 1, 640, y - 1, 0);
    }
    clearPage();
    endProgram();
}

}  // namespace app
