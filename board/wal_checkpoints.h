// SQLite's checkpoints (the write-ahead log copied back into the database file, and synced) run
// in a thread of their own, not in the commit that filled the log: there they would hold up the
// answer to every entry of that group commit (board/group_commit.h). Passive checkpoints, which
// writers and readers go on beside.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace board {

class WalCheckpoints {
public:
    static constexpr int Pages = 1000;  // the log's length that asks for one, SQLite's own default

    explicit WalCheckpoints(std::function<void()> checkpoint);
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints&) = delete;
    WalCheckpoints& operator=(const WalCheckpoints&) = delete;

    // Takes over the connection's checkpoints from SQLite's own, which run in the commit.
    void watch(sqlite3* db);

private:
    static int committed(void* self, sqlite3*, const char*, int pages);
    void run();

    std::function<void()> checkpoint_;
    std::mutex mutex_;
    std::condition_variable asked_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace board
