/*
 * Hands each game to one of several long-lived worker processes over a pair of pipes. verify()
 * takes a worker off idle_ under the mutex, talks to it with the mutex released so that other
 * callers run beside it, then puts it or a fresh one back. all_ lists the pids of busy and idle
 * workers alike, idle_ only the workers nobody is using; mutex_ guards both once the pool is
 * built.
 */
#include "board/verifier_pool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "board/pipe_fields.h"

extern char** environ;

namespace board {

VerifierPool::VerifierPool(std::string program, const Limits& limits, int workers)
    : program_(std::move(program)), limits_(limits) {
    // hardware_concurrency() may give 0 when the count is unknown; one worker is started then.
    const int n = workers > 0 ? workers : int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < n; ++i) idle_.push_back(spawn());
}

VerifierPool::~VerifierPool() {
    std::unique_lock lock(mutex_);
    // Equal sizes mean that no verify() still holds a worker, so none is killed in the middle of a
    // game.
    freed_.wait(lock, [&] { return idle_.size() == all_.size(); });
    for (Worker& w : idle_) end(w);
}

VerifierPool::Worker VerifierPool::spawn() {
    int in[2], out[2];
    // Close-on-exec keeps a worker from inheriting the pipe ends of the others, which would hold
    // those pipes open after the server closes them. The copies made on 0 and 1 below do not carry
    // the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for a verifier");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string self = program_;
    char* argv[] = {self.data(), nullptr};
    Worker w;
    const int failed = posix_spawn(&w.pid, program_.c_str(), &actions, nullptr, argv, environ);
    // The child has its own copies by now. The server must close its copy of out[1], or reading
    // from a dead worker would not come to an end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start the verifier " + program_);
    }
    w.to = in[1];
    w.from = out[0];
    all_.push_back(w.pid);
    return w;
}

void VerifierPool::end(Worker& w) {
    ::close(w.to);
    ::close(w.from);
    ::kill(w.pid, SIGKILL);
    ::waitpid(w.pid, nullptr, 0);
    std::erase(all_, w.pid);
}

std::vector<pid_t> VerifierPool::pids() {
    std::lock_guard lock(mutex_);
    return all_;
}

Verdict VerifierPool::verify(std::string_view recording, std::string_view clock) {
    Worker w;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return !idle_.empty(); });
        w = idle_.back();
        idle_.pop_back();
    }
    std::string request;
    putField(request, clock);
    putField(request, recording);
    putField(request, std::to_string(limits_.maxModeled));
    putField(request, std::to_string(limits_.maxCpuNanos));
    // The worker's own bound is processor time; this one catches a worker that hangs or dies.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(limits_.maxCpuNanos) + std::chrono::seconds(5);
    std::string fields[6];
    bool ok = writeAll(w.to, request);
    // One deadline covers all six fields together: with a limit of 2 s they must all be in within
    // 7 s. After the first failure the rest are not read.
    for (std::string& f : fields) ok = ok && getField(w.from, f, &deadline);

    std::lock_guard lock(mutex_);
    // A worker that failed may still have part of an answer in its pipe, which the next caller
    // would read as its own, so it is replaced, not reused.
    if (!ok) {
        end(w);
        try {
            w = spawn();
        } catch (const std::runtime_error&) {
            freed_.notify_one();
            return rejection("replay-failed", "the verifier stopped; the game was not verified");
        }
    }
    idle_.push_back(w);
    freed_.notify_one();
    if (!ok) return rejection("replay-failed", "the verifier stopped; the game was not verified");
    Verdict v;
    v.rejection = fields[0];
    v.message = fields[1];
    v.score = std::stol(fields[2]);
    v.level = std::stoi(fields[3]);
    v.how = fields[4];
    // "=Ann" gives the name Ann, "=" an empty name, and an empty field no name at all.
    if (!fields[5].empty()) v.name = fields[5].substr(1);
    return v;
}

}  // namespace board
