// The board's schema, as numbered steps: a database is brought from the version it is at to the
// last one at every start, each step in the transaction that records it. A step once released is
// never changed; a change of schema is a new step at the end.
#pragma once

#include <span>
#include <string_view>

namespace board {

struct Migration {
    int version;
    std::string_view sqlite;    // statements separated by ';'
    std::string_view postgres;
};

std::span<const Migration> migrations();

}  // namespace board
