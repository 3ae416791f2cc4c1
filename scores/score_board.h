// The score board: the stored high-score table in its frame, shown until the player presses Esc.
// Called by the main menu for Enter.
#pragma once

namespace scores { void showScoreBoard(); }
