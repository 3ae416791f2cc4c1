// The high-score entry at the end of a game (time-out or victory): a qualifying score is
// congratulated, the player types a name, and the merged table is stored. The merge and the
// qualification are pure, for the tests.
#pragma once

#include "scores/score_file.h"

namespace scores {

// Whether `score` beats the lowest stored score; a score equal to it does not.
bool qualifies(const HighScoreTable& stored, float score);

// The eleven entries (the stored ten, then the candidate) ordered by score from highest to lowest,
// the best ten kept. Equal scores keep their order, the candidate after the stored ones.
HighScoreTable mergeHighScore(const HighScoreTable& stored, const HighScoreEntry& candidate);

// Reads the score file, and when `score` qualifies asks for a name and merges the entry into the
// table as it is once the name is typed (updateScoreFile). Returns to the game's ending; the page
// is left cleared or with the name entry on it.
void recordHighScore(float score);

}  // namespace scores
