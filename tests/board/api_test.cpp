// The board's HTTP API on SQLite and on the test's own PostgreSQL: honest games of every ending
// accepted with the harness's score, a table of tampered games each refused with its reason, the
// bounds (413, 429), and the reading side (the scores, a game, the page).
#include <gtest/gtest.h>

#include "app/program.h"
#include "board/outcome.h"
#include "board_fixture.h"
#include "platform/headless/replay.h"

namespace {

using boardtest::BoardFixture;
using boardtest::recordedGame;
using nlohmann::json;

// What the harness itself says the recording scored.
board::GameEnd harnessEnd(const std::string& recording) {
    // The recording is replayed inside the test process, so this score does not depend on the
    // server or its verifiers.
    const board::Outcome o = board::readOutcome(platform::headless::replay(recording, app::runLullaway).events);
    // A recording without a finished game gives "none", which matches no ending a test expects;
    // front() on an empty list would be undefined.
    return o.games.empty() ? board::GameEnd{-1, 0, "none"} : o.games.front();
}

class Api : public BoardFixture {};

// The first game scores nothing and asks for no name, so the request's name is stored. The other
// two typed Ann, which wins over the Zoë that each request sends.
TEST_P(Api, HonestGamesOfEveryEndingAreRankedWithTheHarnessScore) {
    struct Case {
        int levelsWon;
        const char* how;
        const char* storedName;  // the game's own name entry, or the request's when it asked for none
    };
    const Case cases[] = {{0, "timeout", "Zoë"}, {2, "timeout", "Ann"}, {35, "victory", "Ann"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelsWon);
        const std::string& recording = recordedGame(c.levelsWon);
        const board::GameEnd end = harnessEnd(recording);
        // Checked before anything is sent, so a recording with the wrong ending fails here and not
        // as a puzzling reply.
        ASSERT_EQ(end.how, c.how);
        const auto reply = submit({{"challenge", challenge()}, {"name", "Zoë"}, {"recording", recording}, {"score", end.score}});
        // Fatal, because the id read from the body below exists only in an accepted reply.
        ASSERT_EQ(reply.status, 201) << reply.body.dump();
        EXPECT_EQ(reply.body["score"], end.score);
        EXPECT_EQ(reply.body["level"], end.level);
        EXPECT_EQ(reply.body["how"], c.how);
        EXPECT_EQ(reply.body["name"], c.storedName);
        const auto stored = get("/api/games/" + std::to_string(reply.body["id"].get<long>()));
        EXPECT_EQ(stored.body["recording"], recording);
        // The rank is compared before the next game goes in, since a better score would push this
        // one down.
        EXPECT_EQ(stored.body["rank"], reply.body["rank"]);
    }
    const auto board = get("/api/scores?limit=10");
    // Fatal, because indexing a const JSON array past its end is not checked.
    ASSERT_EQ(board.body["entries"].size(), 3u);
    EXPECT_EQ(board.body["entries"][0]["how"], "victory");
    EXPECT_EQ(board.body["entries"][0]["rank"], 1);
    EXPECT_EQ(board.body["entries"][2]["score"], 0);
}

// Each case departs from a valid submission in one respect, and the reply must name that departure
// and not merely refuse.
TEST_P(Api, TamperedGamesAreRefusedWithTheirReason) {
    const std::string& honest = recordedGame(1);
    const long score = harnessEnd(honest).score;
    ASSERT_GT(score, 0);
    struct Case {
        const char* what;
        std::string recording;
        long claimed;
        const char* reason;
    };
    // The two moved-key cases belong together: with the check lines the replay is caught at a
    // differing state, and without them only the final score gives it away. Drift is therefore
    // reported ahead of the score, which is wrong in both. The long wait is 7,300,000 ms, a little
    // over two hours.
    const Case cases[] = {
        {"the claimed score edited", honest, score + 1, "score-mismatch"},
        {"one key moved by one tick", boardtest::withFirstLevelsLastKeyMoved(honest), score, "drift"},
        {"one key moved by one tick, the checks taken out", boardtest::withFirstLevelsLastKeyMoved(boardtest::withoutChecks(honest)),
         score, "score-mismatch"},
        {"another clock", boardtest::withLine(honest, "clock", "clock 12:00:00.01"), score, "wrong-clock"},
        {"cut short", boardtest::withoutLastLines(honest, 1), score, "cut-short"},
        {"an unknown version", boardtest::withLine(honest, "version", "version 0.0.1"), score, "unknown-version"},
        {"no version", boardtest::withLine(honest, "version", "# no version"), score, "no-version"},
        {"longer than a game can be", boardtest::withLine(honest, "end", "wait 7300000\nend"), score, "too-long"},
        {"quit", boardtest::quitGame(), 0, "quit"},
        {"two games", boardtest::withSecondGame(honest), score, "more-than-one-game"},
        {"unfinished", boardtest::withLine(boardtest::withoutLastLines(boardtest::quitGame(), 6), "end", "end") + "end\n", 0,
         "unfinished"},
        {"a picture", boardtest::withLine(honest, "end", "shot x.png\nend"), score, "pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new challenge for every case keeps the challenge's own refusals from hiding the reason
        // under test.
        const auto reply = submit({{"challenge", challenge()}, {"name", "Cheat"}, {"recording", c.recording}, {"score", c.claimed}});
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body["error"], c.reason) << reply.body.dump();
    }
    // The picture case asks for x.png; the refusal must come without that file appearing in the
    // test's folder.
    EXPECT_FALSE(std::filesystem::exists("x.png"));

    // The challenge: unknown, used twice, expired.
    EXPECT_EQ(submit({{"challenge", "nope"}, {"recording", honest}}).body["error"], "unknown-challenge");
    const std::string once = challenge();
    // Neither a name nor a score is sent: both may be left out of a request.
    EXPECT_EQ(submit({{"challenge", once}, {"recording", honest}}).status, 201);
    EXPECT_EQ(submit({{"challenge", once}, {"recording", honest}}).body["error"], "challenge-used");
    const std::string late = challenge();
    // The clock moves by exactly the allowed time, so a challenge is already expired at that age,
    // not one second later.
    now_ += service_->limits().challengeSeconds;
    EXPECT_EQ(submit({{"challenge", late}, {"recording", honest}}).body["error"], "challenge-expired");
    EXPECT_EQ(get("/api/scores").body["entries"].size(), 1u) << "only the honest game is on the board";
}

TEST_P(Api, BoundsOnTheBodyTheProcessorAndTheRate) {
    // One byte over the limit. It is posted directly because submit() would send it as a quoted
    // JSON string.
    const std::string big(service_->limits().maxBodyBytes + 1, 'x');
    auto res = client().Post("/api/games", big, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(json::parse(res->body)["error"], "too-large");
    // An empty array is valid JSON but not an object, so it passes the parser and must still be
    // refused.
    EXPECT_EQ(submit(json::array()).body["error"], "bad-request");

    board::Limits noTime;
    noTime.maxCpuNanos = 0;
    // Restarts the server on another store with no processor time and five requests a second. The
    // challenge below has to come from this new server.
    start(boardtest::freshStoreLocation(GetParam()), noTime, 5);
    EXPECT_EQ(submit({{"challenge", challenge()}, {"recording", recordedGame(35)}}).body["error"], "cpu-time");
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        auto r = client().Get("/api/scores");
        ASSERT_TRUE(r);
        refused += r->status == 429;
    }
    // Within a single second about 15 of the 20 would be refused; asking for only 10 leaves room
    // for a slow loop that runs into the next second.
    EXPECT_GE(refused, 10) << "five a second, twenty asked at once";
}

TEST_P(Api, ThePageShowsNamesAsTheGameDoesEscaped) {
    for (const char* name : {"<b>Bo</b> & Ré", "Ann"}) {
        // The game with no level won has no name entry of its own, so the markup in the request's
        // name reaches the page. The same recording is accepted twice, each time under its own
        // challenge.
        const auto reply = submit({{"challenge", challenge()}, {"name", name}, {"recording", recordedGame(0)}});
        ASSERT_EQ(reply.status, 201) << reply.body.dump();
    }
    auto page = client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("&lt;b&gt;Bo&lt;/b&gt; &amp; Ré"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>Bo"), std::string::npos);
    // The store is fresh, so the first game stored has id 1.
    EXPECT_NE(page->body.find("href=\"/games/1\""), std::string::npos);
    EXPECT_EQ(get("/api/games/999").status, 404);
    EXPECT_EQ(get("/api/scores?limit=0").status, 400);
    // Both games have the same score, yet the second entry has rank 2: a tie does not share a
    // rank.
    EXPECT_EQ(get("/api/scores?limit=1&offset=1").body["entries"][0]["rank"], 2);
}

// Every test above runs once on each kind of store, with the kind in its name.
INSTANTIATE_TEST_SUITE_P(Databases, Api, testing::Values(boardtest::StoreKind::Sqlite, boardtest::StoreKind::Postgres),
                         boardtest::storeKindName);

}  // namespace
