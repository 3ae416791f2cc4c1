// Verifiers in processes of their own: a replay runs in a private folder that it makes current
// (the recording's score table lives there, docs/REPLAY.md), and a process has one current folder,
// so each replay that runs beside others needs a process. The pool starts the verifier program,
// lullaway-board-verifier (board/verify_worker.h: small, without the server's HTTP and database
// libraries), a given number of times; each verifies one game at a time, in-process on the
// headless machine, and is started afresh when it dies or overruns.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "board/limits.h"
#include "board/verifier.h"

namespace board {

class VerifierPool {
public:
    // `program` is the verifier program's path; `workers` 0 means one per processor.
    VerifierPool(std::string program, const Limits& limits, int workers = 0);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // Waits for a free worker; safe from any thread.
    Verdict verify(std::string_view recording, std::string_view clock);

    // The workers' process ids (for measuring their memory).
    std::vector<pid_t> pids();

private:
    struct Worker {
        pid_t pid = -1;
        int to = -1;    // its standard input
        int from = -1;  // its standard output
    };
    Worker spawn();
    void end(Worker& w);

    std::string program_;
    Limits limits_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> idle_;
    std::vector<pid_t> all_;
};

}  // namespace board
