// runInBrowser: the browser backend around the game, started at the local time of day or the one
// the page's address asks for. A game played is recorded as the window's --record does, into the
// page's memory, for the page's "Save this game"; a recording in the page's address (#replay=) is
// played instead, away from the player's scores, or refused whole with the reason on the page.
// A page that plays for a score board runs the program as the board's rounds (board_rounds.h).
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/machine/machine.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script.h"
#include "platform/script/script_writer.h"
#include "platform/web/board_rounds.h"
#include "platform/web/browser.h"
#include "platform/web/page_options.h"
#include "platform/web/replay_backend.h"
#include "platform/web/web_backend.h"

namespace platform {

namespace {

EM_JS(double, pageTimeOfDayMs, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(int, pageQuery, (char* buffer, int size), { return stringToUTF8(location.search, buffer, size); });
// The recording the address carries, unpacked by the page before the program started: its
// length (-1: none, -2: the link could not be unpacked), then its text.
EM_JS(int, pageReplayLength, (), { return Module.lullawayPage.replayLength(); });
EM_JS(void, pageReplayText, (char* buffer, int size), { Module.lullawayPage.replayText(buffer, size); });
EM_JS(void, pageReplayRefused, (const char* reason), { Module.lullawayPage.replayRefused(UTF8ToString(reason)); });
EM_JS(void, pageReplaying, (), { Module.lullawayPage.replaying(); });

// The session's recording, in the page's memory (not the browser's storage).
constexpr const char* RecordingPath = "/session.rec";
script::ScriptWriter* recording = nullptr;
std::string finishedRecording;  // the whole session's once the program has ended; a board's last round

// (With the C library's files rather than streams: iostreams would double the program's size.)
std::string recordingText() {
    std::string text;
    if (std::FILE* file = std::fopen(RecordingPath, "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

constexpr Nanos Hundredth = 10'000'000;

// The recording link's script, or nothing with the page told why.
std::optional<script::Script> scriptFromLink(int length) {
    if (length == -2) {
        pageReplayRefused("the link is damaged: its recording cannot be unpacked");
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    pageReplayText(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    try {
        return script::parseScript(text);
    } catch (const script::ScriptError& error) {
        pageReplayRefused(("it is not a Lullaway recording (line " + std::to_string(error.line()) + ": " +
                           error.message() + ")").c_str());
        return std::nullopt;
    }
}

}  // namespace

int runInBrowser(const std::function<void()>& program, const std::string& version, const ScoreFileReader& scoreFile) {
    // Emscripten's file system starts with a umask of 0777: the score file would be made
    // without permissions and refused at its next rewrite.
    ::umask(022);
    char query[256] = "";
    pageQuery(query, sizeof query);
    const web::PageOptions options = web::parsePageOptions(query);

    if (const int length = pageReplayLength(); length != -1) {
        std::optional<script::Script> recorded = scriptFromLink(length);
        if (!recorded) return 2;
        // The replay's score file is its own, in memory: the player's stays as it is.
        ::mkdir("/replay", 0755);
        if (::chdir("/replay") != 0) return 1;
        // A recording that carries its score table starts from it, as the harness's replay does.
        if (recorded->hasScores) {
            std::remove("lullaway.scr");
            if (recorded->scoreFile) {
                std::FILE* table = std::fopen("lullaway.scr", "wb");
                if (table == nullptr) return 1;
                const bool written = std::fwrite(recorded->scoreFile->data(), 1, recorded->scoreFile->size(), table) ==
                                     recorded->scoreFile->size();
                if (std::fclose(table) != 0 || !written) return 1;
            }
        }
        const Nanos startOfDay = recorded->startOfDay;
        pageReplaying();
        web::BrowserBackend backend(options);
        web::ReplayBackend replay(backend, std::move(*recorded));
        return runProgram(replay, startOfDay, program);
    }

    // Whole hundredths, which is all a recording's clock line states.
    const auto timeOfDay = [&options] {
        return options.startOfDay.value_or(static_cast<Nanos>(pageTimeOfDayMs()) * NanosPerMilli / Hundredth * Hundredth);
    };
    if (web::pageHasBoard()) {
        if (const std::optional<int> status = web::playBoardRounds(options, timeOfDay, scoreFile, program, version, finishedRecording))
            return *status;
    }
    const Nanos startOfDay = timeOfDay();
    web::BrowserBackend backend(options);
    std::unique_ptr<script::ScriptWriter> writer;
    try {
        writer = std::make_unique<script::ScriptWriter>(RecordingPath);
        // The page's storage opens beside the program, so the table it starts from is not known
        // here: its recordings state none, and replay with the replaying folder's lullaway.scr.
        writer->start(startOfDay, version, nullptr);
    } catch (const std::exception&) {
        return runProgram(backend, startOfDay, program);  // memory to spare for it always: never seen
    }
    recording = writer.get();
    script::RecordingBackend recorder(backend, *writer);
    const int status = runProgram(recorder, startOfDay, program);
    recording = nullptr;
    finishedRecording = recordingText();
    return status;
}

}  // namespace platform

// The session recorded so far, up to this moment, as lullaway-replay reads it; for the page's
// "Save this game". Valid until the next call. Empty when nothing is recorded.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lullawayRecording() {
    static std::string text;
    if (platform::recording == nullptr) return platform::finishedRecording.c_str();
    text = platform::recordingText();
    const platform::Nanos now = platform::Machine::current().now();
    const platform::Nanos written = platform::recording->written();
    if (now > written) text += "wait " + platform::script::millisecondsText(now - written) + "\n";
    text += "end\n";  // the session saved so far ends at this moment
    return text.c_str();
}
