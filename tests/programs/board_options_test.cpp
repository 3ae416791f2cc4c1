// lullaway-board's command line: where it listens, its database, its rate limit, its verifiers.
#include <gtest/gtest.h>

#include "programs/board_options.h"

namespace {

// Passes argument lists to readBoardCommand and compares what it asks for, then its settings, with
// a table row. An option left out must show its default, so the row for an empty list states them
// all.
TEST(BoardOptions, ReadsTheCommandLine) {
    using Ask = programs::CommandLine::Ask;
    struct Case {
        std::vector<std::string> args;
        Ask ask;
        std::string host;
        int port;
        std::string db;
        int rate;
        int verifiers = 0;
    };
    // The address splits into host and port, and the brackets of an IPv6 host are dropped:
    // [::1]:81 gives ::1 and 81. A port with no host is refused, as is 70000, above the highest
    // port, 65535.
    const Case cases[] = {
        {{}, Ask::Run, "127.0.0.1", 8080, "board.sqlite", 20},
        {{"--listen", "0.0.0.0:9000", "--db", "postgresql://u@h/db", "--rate-limit", "0"}, Ask::Run, "0.0.0.0", 9000,
         "postgresql://u@h/db", 0},
        {{"--listen=[::1]:81"}, Ask::Run, "::1", 81, "board.sqlite", 20},
        {{"--listen", "8080"}, Ask::Wrong, "", 0, "", 0},
        {{"--listen", "a:70000"}, Ask::Wrong, "", 0, "", 0},
        {{"--rate-limit", "-1"}, Ask::Wrong, "", 0, "", 0},
        {{"--verifiers", "3"}, Ask::Run, "127.0.0.1", 8080, "board.sqlite", 20, 3},
        {{"--verifiers", "0"}, Ask::Wrong, "", 0, "", 0},
        {{"--verifiers", "many"}, Ask::Wrong, "", 0, "", 0},
        {{"extra"}, Ask::Wrong, "", 0, "", 0},
        {{"--version"}, Ask::Version, "127.0.0.1", 8080, "board.sqlite", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const programs::BoardCommand got = programs::readBoardCommand(c.args);
        EXPECT_EQ(got.ask, c.ask) << got.error;
        // A refused line promises no settings; the blanks and zeros in its row are fillers.
        if (c.ask == Ask::Wrong) continue;
        EXPECT_EQ(got.host, c.host);
        EXPECT_EQ(got.port, c.port);
        EXPECT_EQ(got.db, c.db);
        EXPECT_EQ(got.rateLimit, c.rate);
        EXPECT_EQ(got.verifiers, c.verifiers);
    }
}

}  // namespace
