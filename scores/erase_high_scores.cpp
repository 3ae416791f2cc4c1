// The erase dialog: one question, one key. Y or y writes the reset table (making the file if
// there is none); any other key keeps the file.
#include "scores/erase_high_scores.h"

#include <string>

#include "platform/platform.h"
#include "scores/score_file.h"

namespace scores {

using namespace platform;

void eraseHighScores() {
    clearPage();
    moveTextCursor(10, 21);
    printText("Do you want to erase the high scores ?", Ending::Line);

    // A key typed while the question was drawn answers it.
    std::string key;
    while ((key = pollKey()).empty()) {
    }
    if (key == "Y" || key == "y") writeScoreFile(resetTable());
}

}  // namespace scores
