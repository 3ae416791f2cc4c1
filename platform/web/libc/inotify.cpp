// Emscripten's C library has no inotify. The score file's lock wait watches its directory with
// it where it can, and tries the lock again when its time is up where it cannot: so here every
// watch is refused. Linked into every program of the browser build.
#include <cerrno>
#include <cstdint>

extern "C" int inotify_init1(int) {
    errno = ENOSYS;
    return -1;
}

extern "C" int inotify_add_watch(int, const char*, std::uint32_t) {
    errno = ENOSYS;
    return -1;
}
