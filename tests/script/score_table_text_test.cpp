// The score table a recording carries: every file has one text on one line of printable ASCII,
// and every text gives back its file, byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/script/score_table_text.h"
#include "platform/script/script.h"

namespace {

using platform::script::scoreTableFromText;
using platform::script::scoreTableText;

TEST(ScoreTableText, EveryFileComesBackByteForByteFromOnePrintableLine) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::optional<std::string> files[] = {
        std::nullopt, std::string(), everyByte, std::string("none"), std::string("empty"), std::string(" x "),
        std::string("\\x41"), std::string("\"Ann\",12\r\n"), std::string(1, '\0'),
    };
    for (const std::optional<std::string>& file : files) {
        const std::string text = scoreTableText(file);
        SCOPED_TRACE(text);
        for (char c : text) EXPECT_TRUE(c >= 32 && c <= 126);
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
        EXPECT_EQ(scoreTableFromText(text), std::optional<std::optional<std::string>>(file));
        // And through a script's line, as the replay reads it.
        const platform::script::Script script = platform::script::parseScript("scores " + text + "\n");
        EXPECT_TRUE(script.hasScores);
        EXPECT_EQ(script.scoreFile, file);
    }
    // The game's own file reads as itself.
    EXPECT_EQ(scoreTableText(std::string("\"Bo\",30,\"Kim\",-1\r\n")), "\"Bo\",30,\"Kim\",-1\\x0d\\x0a");
    EXPECT_EQ(scoreTableText(std::string("none")), "\\x6eone");
    EXPECT_EQ(scoreTableText(std::string("a\\b")), "a\\\\b");
    for (const char* bad : {"\\", "\\x", "\\x4", "\\xg0", "\\q", "caf\xc3\xa9"})
        EXPECT_EQ(scoreTableFromText(bad), std::nullopt) << bad;
    EXPECT_EQ(scoreTableFromText("\\x4a\\x4A"), std::optional<std::optional<std::string>>(std::string("JJ")));
}

}  // namespace
