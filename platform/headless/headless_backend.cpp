#include "platform/headless/headless_backend.h"

#include <cerrno>
#include <optional>
#include <ostream>

#include "platform/headless/picture_paths.h"
#include "platform/media/png_file.h"
#include "platform/media/screenshot.h"

namespace platform::headless {

long long wholeMillis(Nanos t) {
    // Modeled time never runs backwards from 0, so truncation is the floor.
    return static_cast<long long>(t / NanosPerMilli);
}

HeadlessBackend::HeadlessBackend(const script::Script& script, ReplayResult& result, std::ostream* events, EventCopy copy)
    : script_(script), result_(result), events_(events), copy_(copy) {
    scheduleNext();
}

void HeadlessBackend::scheduleNext() {
    // The program runs on to its first step past the script's last moment, so that a program
    // that ends by itself at that very moment still ends by itself.
    nextDue_ = next_ < script_.commands.size() ? script_.commands[next_].at : script_.end + 1;
}

void HeadlessBackend::carryOutDue(Machine& machine) {
    while (next_ < script_.commands.size() && script_.commands[next_].at <= machine.now()) {
        // Moved on first, so that a command that throws is not carried out again.
        const script::Command& command = script_.commands[next_++];
        scheduleNext();
        carryOut(machine, command);
    }
    // A close held during the name entry lets the program store the name and end by itself.
    if (next_ == script_.commands.size() && script_.end < machine.now() && !machine.closeHeld()) {
        keepScreen(machine);
        throw ScriptFinished{};
    }
}

void HeadlessBackend::carryOut(Machine& machine, const script::Command& command) {
    switch (command.kind) {
        case script::Command::Kind::Key:
            // A full buffer drops the key, as a PC's does.
            machine.keys().press(command.key);
            break;
        case script::Command::Kind::Picture: {
            const Screen& screen = machine.screen();
            const int page = command.page == script::Command::VisiblePage ? screen.visiblePage() : command.page;
            try {
                // Judged again at the moment of writing, and written without following a link.
                if (const std::optional<std::string> refusal = pictureRefusal(command.file))
                    throw media::FileError("cannot write " + command.file + ": " + *refusal, EACCES);
                if (command.scaled) media::writeViewPng(command.file, screen.page(page), media::Existing::ReplaceRegular);
                else media::writePagePng(command.file, screen.page(page), media::Existing::ReplaceRegular);
            } catch (const media::FileError& failure) {
                keepScreen(machine);
                throw PictureFailed{failure.what()};
            }
            break;
        }
        case script::Command::Kind::Close:
            machine.close();  // as the window's close does
    }
}

void HeadlessBackend::toneQueued(const QueuedTone& tone) {
    event("tone " + std::to_string(wholeMillis(tone.queuedAt)) + " " + std::to_string(tone.frequency) + " " +
          std::to_string(tone.steps));
}

void HeadlessBackend::fatalShown(Machine& machine, std::string_view message) {
    event("fatal " + std::to_string(wholeMillis(machine.now())) + " " + std::string(message));
}

void HeadlessBackend::programEnded(Machine& machine, int status) {
    result_.programStatus = status;
    keepScreen(machine);
    event("end " + std::to_string(wholeMillis(machine.now())) + " " + std::to_string(status));
}

void HeadlessBackend::keepScreen(Machine& machine) {
    const Screen& screen = machine.screen();
    result_.pages[0] = screen.page(0);
    result_.pages[1] = screen.page(1);
    result_.visiblePage = screen.visiblePage();
    result_.endedAt = machine.now();
}

void HeadlessBackend::event(const std::string& line) {
    if (copy_ == EventCopy::Kept) {
        result_.events += line;
        result_.events += '\n';
    }
    if (events_ != nullptr) *events_ << line << '\n';
}

}  // namespace platform::headless
