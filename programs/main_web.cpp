// The browser program: the game on a web page.
#include "app/program.h"
#include "platform/web/browser.h"
#include "programs/version.h"
#include "scores/score_file.h"

int main() { return platform::runInBrowser(app::runLullaway, programs::ProjectVersion, scores::currentScoreFileBytes); }
