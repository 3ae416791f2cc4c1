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
            const bool relative = !command.file.empty() && command.file.front() != '/';
            const std::string path = relative && !pictureFolder_.empty() ? pictureFolder_ + "/" + command.file
                                                                         : command.file;
            try {
                // Judged again at the moment of writing, and written without following a link.
                if (const std::optional<std::string> refusal = pictureRefusal(command.file, relative ? pictureFolder_ : std::string()))
                    throw media::FileError("cannot write " + command.file + ": " + *refusal, EACCES);
                if (command.scaled) media::writeViewPng(path, screen.page(page), media::Existing::ReplaceRegular);
                else media::writePagePng(path, screen.page(page), media::Existing::ReplaceRegular);
            } catch (const media::FileError& failure) {
                keepScreen(machine);
                // Named as the script names it.
                std::string message = failure.what();
                if (const std::size_t at = message.find(path); at != std::string::npos)
                    message.replace(at, path.size(), command.file);
                throw PictureFailed{message};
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
    // The recorded game played on to ticks that this one never reached.
    if (nextCheck_ < script_.checks.size())
        result_.drift = std::to_string(script_.checks[nextCheck_].line) +
                        ": the replay ended after play tick " + std::to_string(ticks_) +
                        ", but the recording goes on to tick " + std::to_string(script_.checks[nextCheck_].tick);
}

void HeadlessBackend::playTicked(Machine& machine, const PlayState& state) {
    ++ticks_;
    const std::vector<script::Check>& checks = script_.checks;
    if (nextCheck_ == checks.size() || checks[nextCheck_].tick != ticks_) return;
    const script::Check& check = checks[nextCheck_++];
    const StateHash got = hashState(state, machine.random().state(), machine.now());
    const std::int64_t agreedAt = agreedAt_;
    agreedAt_ = ticks_;
    if (got == check.hash) return;
    keepScreen(machine);
    // With a check on every tick this is the tick it starts at; with fewer, it started after the
    // last check that agreed.
    std::string since;
    if (agreedAt < ticks_ - 1)
        since = agreedAt == 0 ? "; no check before it" : "; the check before, at play tick " + std::to_string(agreedAt) + ", agreed";
    throw Drifted{std::to_string(check.line) + ": the replay differs from the recording at play tick " +
                  std::to_string(ticks_) + " (" + std::to_string(wholeMillis(machine.now())) +
                  " ms), in the " + differingParts(check.hash, got) + since};
}

void HeadlessBackend::outcomeReported(Machine&, std::string_view line) { event(std::string(line)); }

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
