// The board's store in one SQLite file, in WAL mode so that readers never wait for the writer.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

namespace board {

std::unique_ptr<Store> openSqliteStore(const std::string& file);

}  // namespace board
