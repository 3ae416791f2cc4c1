#include "platform/web/board_rounds.h"

#include <emscripten.h>

#include <optional>
#include <string_view>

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

const char* howText(const script::RoundResult& round) {
    if (!round.how) return "";
    return *round.how == GameEnd::Victory ? "victory" : *round.how == GameEnd::TimeOut ? "timeout" : "quit";
}

}  // namespace

bool pageHasBoard() { return boardPresent() != 0; }

std::optional<int> playBoardRounds(const PageOptions& options, const std::function<Nanos()>& timeOfDay, const ScoreFileReader& scoreFile,
                    const std::function<void()>& program, const std::string& version, std::string& lastRound) {
    for (bool first = true;; first = false) {
        char answer[160] = "";
        boardChallenge(answer, sizeof answer);
        if (first && !pageHasBoard()) return std::nullopt;
        const std::string_view challenge(answer);
        const std::size_t space = challenge.find(' ');
        const std::optional<Nanos> clock =
            space == std::string_view::npos ? std::nullopt : parseClock(challenge.substr(space + 1));
        const std::string id(clock ? challenge.substr(0, space) : std::string_view{});
        boardWaitForStorage();  // the score file's folder
        int readError = 0;
        script::RoundStart start{clock.value_or(timeOfDay()), version, scoreFile(readError), false};
        start.scoreFileUnknown = readError != 0;
        // Each round is the program from its start, on a backend of its own: nothing of the last
        // round's pace, pictures or keys carries over.
        BrowserBackend browser(options);
        const script::RoundResult round = script::playRound(browser, start, program);
        if (!round.recording.empty()) lastRound = round.recording;
        if (round.programStatus) return *round.programStatus;
        // The board takes the name the game asked for itself; the page asks only when it did not.
        boardRoundEnded(howText(round), id.c_str(), round.recording.c_str(), round.name ? 1 : 0);
    }
}

}  // namespace platform::web
