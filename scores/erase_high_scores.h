// The erase dialog: asks whether to wipe the high-score table, and returns once it is answered.
// Called by the main menu for F10.
#pragma once

namespace scores { void eraseHighScores(); }
