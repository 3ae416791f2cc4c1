// The folder a replay with a score table runs in: a private one, made afresh with the
// recording's score file in it (or none) and made current for the run, so that the folder the
// replay was started in, and its own lullaway.scr, are never touched. At its end the score file
// the game left is taken out, and the folder and everything in it go.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace platform::headless {

class ScoreFolder {
public:
    // Throws std::runtime_error when the folder cannot be made or entered.
    explicit ScoreFolder(const std::optional<std::string>& scoreFile);
    ~ScoreFolder();
    ScoreFolder(const ScoreFolder&) = delete;
    ScoreFolder& operator=(const ScoreFolder&) = delete;

    // The folder that was current before, where pictures named by relative paths go.
    const std::string& outside() const { return outside_; }
    // The score file as the game left it, or nothing when there is none.
    std::optional<std::string> scoreFile() const;

private:
    std::string outside_;
    std::string folder_;
    int leftover_ = -1;
};

}  // namespace platform::headless
