// Many writers, one commit: a commit that waits for the disk costs the same for one entry as for
// twenty, so the writers that arrive while one commit is under way are committed together in the
// next. No thread of its own: the first writer to find no commit under way leads it for all that
// are waiting, and the others wait for theirs to be done.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace board {

template <typename Job>
class GroupCommit {
public:
    // `commitAll` does the jobs in one transaction, which it commits before it returns; when it
    // throws, each of the jobs fails with its exception.
    explicit GroupCommit(std::function<void(const std::vector<Job*>&)> commitAll) : commitAll_(std::move(commitAll)) {}

    // Returns once `job` is committed (with others, perhaps); throws what its commit threw.
    void run(Job& job) {
        Waiting mine{&job, false, nullptr};
        std::unique_lock lock(mutex_);
        queue_.push_back(&mine);
        while (!mine.done) {
            if (leading_) {
                done_.wait(lock);
                continue;
            }
            leading_ = true;
            std::vector<Waiting*> batch;
            batch.swap(queue_);
            lock.unlock();
            std::vector<Job*> jobs;
            for (Waiting* w : batch) jobs.push_back(w->job);
            std::exception_ptr failed;
            try {
                commitAll_(jobs);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            for (Waiting* w : batch) {
                w->error = failed;
                w->done = true;
            }
            leading_ = false;
            done_.notify_all();
        }
        if (mine.error) std::rethrow_exception(mine.error);
    }

private:
    struct Waiting {
        Job* job;
        bool done = false;
        std::exception_ptr error;
    };
    std::function<void(const std::vector<Job*>&)> commitAll_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Waiting*> queue_;
    bool leading_ = false;
};

}  // namespace board
