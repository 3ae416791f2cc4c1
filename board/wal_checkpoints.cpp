/*
 * Commits only raise a flag through SQLite's write-ahead log hook, and one background thread waits
 * for that flag and runs the checkpoint.
 */
#include "board/wal_checkpoints.h"

namespace board {

// The thread starts at once and uses the mutex and flags, so thread_ must stay the last member
// declared.
WalCheckpoints::WalCheckpoints(std::function<void()> checkpoint)
    : checkpoint_(std::move(checkpoint)), thread_([this] { run(); }) {}

WalCheckpoints::~WalCheckpoints() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

void WalCheckpoints::watch(sqlite3* db) { sqlite3_wal_hook(db, &WalCheckpoints::committed, this); }

int WalCheckpoints::committed(void* self, sqlite3*, const char*, int pages) {
    if (pages >= Pages) {
        auto* me = static_cast<WalCheckpoints*>(self);
        {
            std::lock_guard lock(me->mutex_);
            me->due_ = true;
        }
        me->asked_.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpoints::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] { return due_ || stopping_; });
        if (stopping_) return;
        // Cleared before the checkpoint, so a commit that asks during it brings another round;
        // requests made meanwhile merge into one.
        due_ = false;
        lock.unlock();
        try {
            checkpoint_();
        } catch (...) {
            // A checkpoint that fails is tried again when the log grows on; nothing is lost by it.
        }
        lock.lock();
    }
}

}  // namespace board
