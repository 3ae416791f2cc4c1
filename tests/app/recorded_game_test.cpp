// A whole game recorded from a stand-in for the window, with a name entry at its end, replays
// from the score table it carries to the same tones, outcomes, score file and last picture,
// whatever score file the folder holds; also when the stand-in's waits for a key
// sleep until the next key, as the window's do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/replay.h"
#include "platform/keys.h"
#include "support/test_support.h"
#include "support/typist.h"

namespace {

using platform::Nanos;
using testsupport::recordSession;
using testsupport::ScopedWorkDir;
using testsupport::Typist;

using testsupport::Ms;
constexpr Nanos Second = 1'000 * Ms;

TEST(Recording, AGameWithANameEntryReplaysToTheSameScoreFileAndPicture) {
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks ? "blocking" : "polling");
        ScopedWorkDir dir;
        // The last place holds -1, so a game that scores nothing still earns a name.
        const std::string table = "\"a\",5,\"b\",4,\"c\",3,\"d\",2,\"e\",1,\"f\",1,\"g\",1,\"h\",1,\"i\",1,\"j\",-1\r\n";
        testsupport::writeFile("lullaway.scr", table);
        // Start a game and its first level, push the ball about, let the time run out, give a name,
        // then leave from the title screen: the program ends by itself.
        std::vector<Typist::Press> presses = {{3 * Second + 123'457, " "}, {5 * Second + 7, " "}};
        for (int i = 0; i < 6; ++i) presses.push_back({6 * Second + i * 333'333'333, std::string(i % 2 ? platform::keys::Left : platform::keys::Up)});
        for (const char* key : {"A", "n", "n"}) presses.push_back({17 * Second + 1, key});
        presses.push_back({17'500'000'003, std::string(platform::keys::Enter)});
        presses.push_back({21 * Second + 250'000'001, std::string(platform::keys::Esc)});
        Typist typist(presses, std::nullopt, blocks);
        EXPECT_EQ(recordSession(typist, (21 * 3600 + 30 * 60) * Second + 70 * Ms, app::runLullaway, table), 0);
        const std::string scoresAfter = testsupport::readFile("lullaway.scr");
        ASSERT_NE(scoresAfter.find("\"Ann\""), std::string::npos) << scoresAfter;
        ASSERT_NE(typist.events.find("end "), std::string::npos);
        EXPECT_NE(typist.events.find("game 0 1 timeout\n"), std::string::npos) << typist.events;
        EXPECT_NE(typist.events.find("name \"Ann\"\n"), std::string::npos) << typist.events;

        // The recording carries its table: the folder's own score file plays no part and stays.
        const std::string other = "\"Zed\",99999\r\n";
        testsupport::writeFile("lullaway.scr", other);
        const platform::headless::ReplayResult result =
            platform::headless::replay(testsupport::readFile("rec.script"), app::runLullaway);
        EXPECT_EQ(result.exitStatus, 0) << result.error;
        EXPECT_EQ(testsupport::readFile("lullaway.scr"), other);
        EXPECT_EQ(result.scoreFile, scoresAfter);
        EXPECT_EQ(result.events, typist.events);
        EXPECT_EQ(result.endedAt, typist.endedAt);
        EXPECT_TRUE(result.visible() == typist.visible);
    }
}

}  // namespace
