// The board's small parts: outcome lines, the recording's header, names between code page 437
// and the web, the rate limit.
#include <gtest/gtest.h>

#include "board/name_text.h"
#include "board/outcome.h"
#include "board/rate_limiter.h"
#include "board/recording_header.h"

namespace {

// The name line holds a bare inner quote, a doubled backslash and the escape \x82; they read back
// as a quote, one backslash and the single byte 0x82. Bob comes second, so the name stays Ann's.
TEST(Outcome, ReadsLevelsGamesAndTheFirstName) {
    const board::Outcome o = board::readOutcome(
        "tone 10 440 3\nlevel 1 71\nlevel 2 200\ngame 200 3 timeout\nname \"Ann \"Lee\\\\\\x82\"\nend 900 0\nname \"Bob\"\n");
    EXPECT_FALSE(o.malformed);
    EXPECT_EQ(o.levelScores, (std::vector<long>{71, 200}));
    ASSERT_EQ(o.games.size(), 1u);
    EXPECT_EQ(o.games[0].score, 200);
    EXPECT_EQ(o.games[0].level, 3);
    EXPECT_EQ(o.games[0].how, "timeout");
    EXPECT_EQ(o.name, "Ann \"Lee\\\x82");
}

// Each line breaks one rule: a level that is no number, an ending other than a known one, a
// missing or extra field, a name without quotes, an unknown escape, and \x with one digit where
// two are needed.
TEST(Outcome, LinesThatDoNotReadAreMalformed) {
    for (const char* events : {"level x 3\n", "game 1 2 won\n", "game 1 2\n", "name Ann\n", "level 1 2 3\n",
                               "name \"a\\q\"\n", "name \"a\\x8\"\n"}) {
        SCOPED_TRACE(events);
        EXPECT_TRUE(board::readOutcome(events).malformed);
    }
}

// The second clock comes after input has begun and must not replace the first. Blanks around `end`
// and an empty line after it do no harm, but a `wait` after it means the recording has not ended.
TEST(RecordingHeader, ReadsVersionClockAndTheEndLine) {
    const board::RecordingHeader h = board::readRecordingHeader(
        "# made by lullaway\nversion 1.2.3\nscores \"a\",1\nclock 12:00:00.00   # noon\nwait 5\nkey space\nclock 13:00:00.00\n  end  \n\n");
    EXPECT_EQ(h.version, "1.2.3");
    EXPECT_EQ(h.clock, "12:00:00.00");
    EXPECT_TRUE(h.ended);
    EXPECT_FALSE(board::readRecordingHeader("clock 12:00:00.00\nwait 5\nend\nwait 5\n").ended);
    EXPECT_FALSE(board::readRecordingHeader("").version.has_value());
}

TEST(NameText, Cp437AndUtf8BothWaysAndHtmlEscaped) {
    EXPECT_EQ(board::utf8FromCp437("Andr\x82 \x01"), "André ☺");
    EXPECT_EQ(board::cp437FromUtf8("André"), std::optional<std::string>("Andr\x82"));
    // In turn: a quote, a control character, bytes that are not UTF-8, characters code page 437
    // lacks, and a two-byte sequence cut short.
    for (const char* refused : {"a\"b", "tab\there", "\xff\xfe", "日本", "\xc3"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(board::cp437FromUtf8(refused).has_value());
    }
    EXPECT_EQ(board::htmlEscaped("<b>&'\"</b>"), "&lt;b&gt;&amp;&#39;&quot;&lt;/b&gt;");
}

TEST(RateLimiter, AnAddressGetsItsRateAndNoMore) {
    constexpr std::int64_t Second = 1'000'000'000;
    board::RateLimiter limiter(3);
    int allowed = 0;
    for (int i = 0; i < 10; ++i) allowed += limiter.allow("a", 0);
    EXPECT_EQ(allowed, 3);
    EXPECT_TRUE(limiter.allow("b", 0)) << "another address has a bucket of its own";
    // At 3 a second, a sixth of a second has earned half a token, which is not enough; by half a
    // second it is one and a half, and one is spent.
    EXPECT_FALSE(limiter.allow("a", Second / 6));
    EXPECT_TRUE(limiter.allow("a", Second / 2)) << "a token a third of a second";
    board::RateLimiter none(0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(none.allow("a", 0));
}

}  // namespace
