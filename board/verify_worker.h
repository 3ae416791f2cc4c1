// A verifier's side of its pipes (board/verifier_pool.h has the server's): requests of a clock,
// a recording and the bounds come in, one at a time, and each gets its verdict back.
#pragma once

namespace board {

// Reads requests on `in` and answers on `out` until `in` ends. Returns the program's exit status.
int runVerifyWorker(int in, int out);

}  // namespace board
