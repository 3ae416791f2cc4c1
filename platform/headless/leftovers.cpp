#include "platform/headless/leftovers.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform::headless {

namespace {

constexpr int Slots = 4;
constexpr std::size_t PathSize = 4096;

// Written before a slot is marked in use, read by the handler only once it is.
struct Slot {
    char path[PathSize];
    bool folder;
    std::atomic<bool> used;
};
Slot slots[Slots];

// Only calls that are safe in a signal handler. A folder loses its score file, then goes; a
// rewrite's new file beside the score file exists only for the moment of the rewrite.
void removeNoted() {
    for (Slot& slot : slots) {
        if (!slot.used.load()) continue;
        if (slot.folder) {
            char file[PathSize + 16];
            const std::size_t length = std::strlen(slot.path);
            std::memcpy(file, slot.path, length);
            std::memcpy(file + length, "/lullaway.scr", sizeof "/lullaway.scr");
            ::unlink(file);
            ::rmdir(slot.path);
        } else {
            ::unlink(slot.path);
        }
    }
}

NoteLeftover sharedNote = nullptr;
ForgetLeftover sharedForget = nullptr;

extern "C" void onSignal(int signal) {
    removeNoted();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void useLeftoversOf(NoteLeftover note, ForgetLeftover forget) {
    sharedNote = note;
    sharedForget = forget;
}

int noteLeftover(const std::string& path, bool folder) {
    if (sharedNote != nullptr) return sharedNote(path, folder);
    if (path.size() >= PathSize) return -1;
    for (int i = 0; i < Slots; ++i) {
        if (slots[i].used.load()) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].folder = folder;
        slots[i].used.store(true);
        return i;
    }
    return -1;
}

void forgetLeftover(int slot) {
    if (sharedForget != nullptr) return sharedForget(slot);
    if (slot >= 0 && slot < Slots) slots[slot].used.store(false);
}

void removeLeftoversOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onSignal);
}

}  // namespace platform::headless
