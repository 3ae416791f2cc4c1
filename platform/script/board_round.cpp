#include "platform/script/board_round.h"

#include <algorithm>

#include "platform/machine/escaped_text.h"
#include "platform/machine/forwarding_backend.h"
#include "platform/machine/machine.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"

namespace platform::script {

namespace {

// Unwinds the program from the menu's entry to playRound, past runProgram, so that no end of
// the program reaches the backend: the machine goes, the window stays.
struct RoundOver {
    Nanos at = 0;
};

// Stands in front of the recorder: notes the game's outcome line and ends the round at the
// next entry of the menu.
class RoundStop final : public ForwardingBackend {
public:
    RoundStop(Backend& inner, RoundResult& result) : ForwardingBackend(inner), result_(result) {}

    void outcomeReported(Machine& machine, std::string_view line) override {
        if (line.starts_with("game ")) noteGame(line);
        // name "TEXT", the bytes escaped
        if (line.starts_with("name \"") && line.size() >= 7) result_.name = unescapedText(line.substr(6, line.size() - 7));
        ForwardingBackend::outcomeReported(machine, line);
    }

    void menuEntered(Machine& machine) override {
        if (!result_.gameLine.empty()) throw RoundOver{machine.now()};
        ForwardingBackend::menuEntered(machine);
    }

private:
    void noteGame(std::string_view line) {
        // "game SCORE LEVEL HOW", one blank between words. (No string streams: the page links
        // this, and iostreams would add half again to its size.)
        result_.gameLine = std::string(line);
        std::string_view rest = line.substr(5);
        const std::size_t afterScore = rest.find(' ');
        result_.score = std::string(rest.substr(0, afterScore));
        rest = afterScore == std::string_view::npos ? std::string_view{} : rest.substr(afterScore + 1);
        const std::string_view how = rest.substr(std::min(rest.size(), rest.find(' ') + 1));
        result_.how = how == "victory" ? GameEnd::Victory : how == "timeout" ? GameEnd::TimeOut : GameEnd::Quit;
    }

    RoundResult& result_;
};

}  // namespace

RoundResult playRound(Backend& backend, const RoundStart& start, const std::function<void()>& program) {
    RoundResult result;
    ScriptWriter writer;
    writer.start(start.startOfDay, start.version, start.scoreFileUnknown ? nullptr : &start.scoreFile);
    RecordingBackend recorder(backend, writer);
    RoundStop stop(recorder, result);
    try {
        result.programStatus = runProgram(stop, start.startOfDay, program);
    } catch (const RoundOver& over) {
        // The recording's last wait reaches the menu's entry: its replay stops there too.
        writer.ended(over.at);
    }
    result.recording = writer.text();
    return result;
}

}  // namespace platform::script
