// Emscripten's file system starts with a umask of 0777, so every file a program makes would have
// no permissions at all and could not be rewritten. The programs that run under node (the
// harness, the tests) take the usual 022 before main, as a shell would give them. The page sets
// it in runInBrowser.
#include <sys/stat.h>

namespace {

const bool usualUmask = (::umask(022), true);

}  // namespace
