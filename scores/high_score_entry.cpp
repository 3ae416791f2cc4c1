#include "scores/high_score_entry.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/platform.h"

namespace scores {

using namespace platform;

bool qualifies(const HighScoreTable& stored, float score) {
    return std::any_of(stored.entries.begin(), stored.entries.end(),
                       [&](const HighScoreEntry& entry) { return score > entry.score; });
}

HighScoreTable mergeHighScore(const HighScoreTable& stored, const HighScoreEntry& candidate) {
    // Each pass places the first unplaced entry with the highest score. An entry is marked as
    // placed by a flag rather than by a score of -1, so that a negative score in an edited file
    // is ranked by its value like any other.
    std::array<const HighScoreEntry*, TableSize + 1> working{};
    for (int i = 0; i < TableSize; ++i) working[i] = &stored.entries[i];
    working[TableSize] = &candidate;
    std::array<bool, TableSize + 1> placed{};

    HighScoreTable result;
    for (HighScoreEntry& out : result.entries) {
        int best = -1;
        for (int j = 0; j <= TableSize; ++j) {
            if (!placed[j] && (best < 0 || working[j]->score > working[best]->score)) best = j;
        }
        placed[best] = true;
        out = *working[best];
    }
    return result;
}

void recordHighScore(float score) {
    clearPage();
    const HighScoreTable stored = readScoreFile();
    if (!qualifies(stored, score)) return;

    moveTextCursor(8, 29);
    printText("You got a high score!", Ending::Line);
    moveTextCursor(10, 29);
    const std::string name = readLine("What is your name ");
    reportNameEntered(storedName(name));
    // Another game may have stored its score while the name was typed: the entry joins the table
    // as it is now, and drops out, as a score that does not qualify, if it no longer makes the ten.
    updateScoreFile([&](const HighScoreTable& now) -> std::optional<HighScoreTable> {
        if (!qualifies(now, score)) return std::nullopt;
        return mergeHighScore(now, {name, score});
    });
    // A close during the entry ended the name as Enter would; now that it is stored, the game ends.
    endIfClosed();
}

}  // namespace scores
