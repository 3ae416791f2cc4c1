// The page's address: a start clock and a speed for tests, anything else ignored.
#include <gtest/gtest.h>

#include "platform/web/page_options.h"

namespace platform::web {
namespace {

constexpr Nanos Second = platform::NanosPerSecond;

// The defaults are no clock and speed 1, and a bad value falls back to its own default without an
// error. The first clock shows the sum: 12:34:56 is 45296 seconds, and the .78 is hundredths, so
// 780'000'000 ns more.
TEST(PageOptions, AClockAndASpeedAreTakenAndAnythingMalformedIsLeftOut) {
    struct Case {
        const char* query;
        // Empty means no clock was given, which differs from 0, a clock set to midnight.
        std::optional<Nanos> startOfDay;
        int speed;
    };
    // The leading question mark is optional, the order is free and %3A counts as a colon. Speeds 4
    // and 16 pass while 0 and 17 do not.
    const Case cases[] = {
        {"", std::nullopt, 1},
        {"?clock=12:34:56.78", ((12 * 60 + 34) * 60 + 56) * Second + 780'000'000, 1},
        {"clock=00:00:00.00&speed=4", 0, 4},
        {"?speed=16&clock=23%3A59%3A59.99", (24 * 3600 - 1) * Second + 990'000'000, 16},
        {"?clock=24:00:00.00", std::nullopt, 1},
        {"?clock=12:60:00.00", std::nullopt, 1},
        {"?clock=1:00:00.00", std::nullopt, 1},
        {"?clock=12:00:00", std::nullopt, 1},
        {"?speed=0", std::nullopt, 1},
        {"?speed=17", std::nullopt, 1},
        {"?speed=x&other=1&clock", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PageOptions options = parsePageOptions(c.query);
        EXPECT_EQ(options.startOfDay, c.startOfDay);
        EXPECT_EQ(options.speed, c.speed);
    }
}

}  // namespace
}  // namespace platform::web
