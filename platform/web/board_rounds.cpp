#include "platform/web/board_rounds.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/machine/forwarding_backend.h"
#include "platform/script/board_round.h"
#include "platform/web/web_backend.h"

namespace platform::web {

namespace {

EM_JS(int, boardPresent, (), { return Module.lullawayBoard.present(); });
// "ID HH:MM:SS.hh", or "" when the board gave none.
EM_ASYNC_JS(int, boardChallenge, (char* buffer, int size), {
    return stringToUTF8(await Module.lullawayBoard.challenge(), buffer, size);
});
EM_ASYNC_JS(void, boardWaitForStorage, (), { await Module.lullawayPage.waitForStorage(); });
EM_JS(void, boardRoundEnded, (const char* how, const char* challenge, const char* recording, int named), {
    Module.lullawayBoard.roundEnded(UTF8ToString(how), UTF8ToString(challenge), UTF8ToString(recording), named !== 0);
});

// Notes whether the game asked for the player's name itself (its `name` outcome line): the
// board then takes that one, and the page need not ask.
class NameWatch final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    void outcomeReported(Machine& machine, std::string_view line) override {
        if (line.starts_with("name ")) named = true;
        ForwardingBackend::outcomeReported(machine, line);
    }
    bool named = false;
};

// The score file the round starts from, read as it is (its folder is the page's storage, open
// by now): the recording states it, so that the board's replay asks for a name exactly when
// the page's game did.
script::RoundStart roundStart(Nanos startOfDay, const std::string& version) {
    script::RoundStart start{startOfDay, version, std::nullopt, false};
    std::FILE* file = std::fopen("lullaway.scr", "rb");
    if (file == nullptr) {
        start.scoreFileUnknown = errno != ENOENT;
        return start;
    }
    std::string bytes;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    start.scoreFileUnknown = std::ferror(file) != 0;
    std::fclose(file);
    if (!start.scoreFileUnknown) start.scoreFile = std::move(bytes);
    return start;
}

const char* howText(const script::RoundResult& round) {
    if (!round.how) return "";
    return *round.how == GameEnd::Victory ? "victory" : *round.how == GameEnd::TimeOut ? "timeout" : "quit";
}

}  // namespace

bool pageHasBoard() { return boardPresent() != 0; }

int playBoardRounds(const PageOptions& options, const std::function<Nanos()>& timeOfDay,
                    const std::function<void()>& program, const std::string& version, std::string& lastRound) {
    for (;;) {
        char answer[160] = "";
        boardChallenge(answer, sizeof answer);
        const std::string_view challenge(answer);
        const std::size_t space = challenge.find(' ');
        const std::optional<Nanos> clock =
            space == std::string_view::npos ? std::nullopt : parseClock(challenge.substr(space + 1));
        const std::string id(clock ? challenge.substr(0, space) : std::string_view{});
        boardWaitForStorage();
        // Each round is the program from its start, on a backend of its own: nothing of the last
        // round's pace, pictures or keys carries over.
        BrowserBackend browser(options);
        NameWatch watch(browser);
        const script::RoundResult round =
            script::playRound(watch, roundStart(clock.value_or(timeOfDay()), version), program);
        if (!round.recording.empty()) lastRound = round.recording;
        if (round.programStatus) return *round.programStatus;
        boardRoundEnded(howText(round), id.c_str(), round.recording.c_str(), watch.named ? 1 : 0);
    }
}

}  // namespace platform::web
