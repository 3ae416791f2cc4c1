// The erase dialog: asks whether to wipe the high-score table, then enters the main menu afresh.
// Called by the main menu for F10.
#pragma once

namespace scores { [[noreturn]] void eraseHighScores(); }
