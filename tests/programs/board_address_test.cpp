// What the window takes as a board's address from the player, and as a challenge's clock from
// the board: anything else is refused before it is used.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "programs/board_address.h"

namespace {

// Feeds accepted values and near misses to two readers. boardUrlProblem answers an empty string
// for an address it takes and a reason for one it refuses; clockFromText answers nanoseconds since
// midnight, or nothing at all for a text it refuses.
TEST(BoardAddress, OnlyHttpAndHttpsAddressesWithAHostAndNoBlanks) {
    for (const char* url : {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", "https://board.example/lullaway/",
                            "http://[::1]:8080/", "http://h"})
        EXPECT_EQ(programs::boardUrlProblem(url), "") << url;
    // The reason is matched by a fragment, so its wording may grow. An upper-case scheme is
    // refused, and a port right after the slashes counts as no host.
    const struct {
        const char* url;
        const char* says;
    } wrong[] = {
        {"", "must start with http://"},
        {"ftp://board", "must start with http://"},
        {"file:///etc/passwd", "must start with http://"},
        {"HTTP://board", "must start with http://"},
        {"board:8080", "must start with http://"},
        {"http://", "names no host"},
        {"https:///api", "names no host"},
        {"http://:8080", "names no host"},
        {"http://board /", "blanks or control characters"},
        {"http://board\n/", "blanks or control characters"},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.url);
        EXPECT_NE(programs::boardUrlProblem(w.url).find(w.says), std::string::npos) << programs::boardUrlProblem(w.url);
    }
}

TEST(BoardAddress, AChallengesClockReadsOnlyAsHoursMinutesSecondsAndHundredths) {
    constexpr long long Hundredth = 10'000'000;
    EXPECT_EQ(programs::clockFromText("00:00:00.00"), 0);
    EXPECT_EQ(programs::clockFromText("12:00:00.00"), 12LL * 360000 * Hundredth);
    // 8,639,999 is the last hundredth of a day: 24 * 360,000 - 1.
    EXPECT_EQ(programs::clockFromText("23:59:59.99"), 8'639'999 * Hundredth);
    // Ranges, field widths and separators are all strict: 24 hours, a single-digit hour and a
    // decimal comma each give nothing.
    for (const char* text : {"", "24:00:00.00", "12:60:00.00", "12:00:60.00", "1:00:00.00", "12:00:00.0", "12:00:00.000",
                             "12-00-00.00", "+1:00:00.00", " 1:00:00.00", "12:00:00,00", "aa:bb:cc.dd"})
        EXPECT_EQ(programs::clockFromText(text), std::nullopt) << text;
}

}  // namespace
