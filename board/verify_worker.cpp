/*
 * Serves requests in a loop until its input ends, so one process verifies many games in turn, with
 * the bounds taken anew from each request.
 */
#include "board/verify_worker.h"

#include <string>

#include "board/limits.h"
#include "board/pipe_fields.h"
#include "board/verifier.h"

namespace board {

int runVerifyWorker(int in, int out) {
    std::string clock, recording, modeled, cpu;
    // Fields carry no names, so their order here, and that of the answer below, must match
    // VerifierPool::verify.
    while (getField(in, clock) && getField(in, recording) && getField(in, modeled) && getField(in, cpu)) {
        Limits limits;
        limits.maxModeled = std::stoll(modeled);
        limits.maxCpuNanos = std::stoll(cpu);
        const Verdict v = verifyGame(recording, clock, limits);
        std::string answer;
        putField(answer, v.rejection);
        putField(answer, v.message);
        putField(answer, std::to_string(v.score));
        putField(answer, std::to_string(v.level));
        putField(answer, v.how);
        putField(answer, v.name ? "=" + *v.name : std::string());  // "=" marks a name, even an empty one
        if (!writeAll(out, answer)) return 1;
    }
    return 0;
}

}  // namespace board
