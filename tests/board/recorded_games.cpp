/*
 * Plays the real game with a scripted player, keeps the recordings it makes, and derives altered
 * ones by editing their text. recordedGame() does the playing; quitGame() cuts and extends its
 * result, and the other edits take a recording and return a changed copy. They split the text with
 * lines(), change the vector and put it together again with joined(). No edit recomputes the
 * `check` lines.
 */
#include "recorded_games.h"

#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "app/program.h"
#include "board/verifier.h"
#include "platform/headless/replay.h"
#include "platform/script/script.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"
#include "scripted_player.h"
#include "support/test_support.h"

namespace boardtest {

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\n";
    return out;
}

platform::Nanos clockNanos(const std::string& clock) {
    return platform::script::parseScript("clock " + clock + "\n").startOfDay;
}

bool isArrow(const std::string& line) {
    return line == "key up" || line == "key down" || line == "key left" || line == "key right";
}

// The milliseconds of a `wait` line, or -1.
double waitMillis(const std::string& line) { return line.starts_with("wait ") ? std::stod(line.substr(5)) : -1; }

// Fixed notation keeps long waits readable as plain numbers: by default a stream would write
// 7200000 as 7.2e+06. Six decimals of a millisecond reach down to the nanosecond.
std::string waitLine(double ms) {
    std::ostringstream out;
    out.precision(6);
    out << std::fixed << "wait " << ms;
    return out.str();
}


}  // namespace

// The lock is held for the whole game, not just the lookup, because play goes through the one
// global game::gameState. The reference returned stays good, since a std::map does not move its
// elements when others are added.
const std::string& recordedGame(int levelsToWin, const std::string& name, const std::string& clock) {
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    const std::string key = std::to_string(levelsToWin) + "|" + name + "|" + clock;
    if (auto it = made.find(key); it != made.end()) return it->second;

    testsupport::ScopedWorkDir dir;
    // The table the game starts from: every score of 1 or more earns a name.
    const std::optional<std::string> table = std::string(
        "\".\",0,\".\",0,\".\",0,\".\",0,\".\",0,\".\",0,\".\",0,\".\",0,\".\",0,\".\",0\r\n");
    testsupport::writeFile("lullaway.scr", *table);
    const platform::Nanos start = clockNanos(clock);
    const platform::script::Script script = platform::script::parseScript("clock " + clock + "\nwait 7200000\n");
    platform::headless::ReplayResult result;
    game::gameState = {};
    gametest::ScriptedPlayer player(script, result, levelsToWin, name);
    {
        // The writer and the recorder live in an inner scope so that both are gone before game.rec
        // is read back.
        platform::script::ScriptWriter writer("game.rec");
        // The writer gets the same table and start time as the game, so that the recording
        // describes the state the game really began from.
        writer.start(start, board::rulesVersion(), &table);
        platform::script::RecordingBackend recorder(player, writer);
        // ScriptFinished is an expected end of the run, so what was recorded up to then is kept.
        try {
            platform::runProgram(recorder, start, app::runLullaway);
        } catch (const platform::headless::ScriptFinished&) {
        }
    }
    return made[key] = testsupport::readFile("game.rec");
}

std::string quitGame(const std::string& clock) {
    // Space on the title screen, Space at the level's announcement, Esc in play, y to the question.
    std::string text = withoutChecks(recordedGame(0, "Ann", clock));
    std::vector<std::string> ls = lines(text);
    std::vector<std::string> out;
    int spaces = 0;
    for (const std::string& l : ls) {
        if (l.starts_with("wait ") || l.starts_with("key ") || l == "close") {
            // Copying stops at the first input line after the second Space, so the wait that
            // followed it is replaced by the 1000 ms below.
            if (spaces == 2) break;
            if (l == "key space") ++spaces;
        }
        out.push_back(l);
    }
    for (const char* l : {"wait 1000", "key esc", "wait 500", "key y", "wait 3000", "close", "end"}) out.push_back(l);
    return joined(out);
}

// The first level ends at the first Space after an arrow key; the Spaces that come before any
// arrow do not count. The recording must hold an arrow, or the added wait would land above its
// first line.
std::string withFirstLevelsLastKeyMoved(const std::string& recording) {
    std::vector<std::string> ls = lines(recording);
    std::size_t lastArrow = 0;
    bool seenArrow = false;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        if (isArrow(ls[i])) {
            lastArrow = i;
            seenArrow = true;
        } else if (seenArrow && ls[i] == "key space") {
            break;
        }
    }
    // The wait before the key grows by a tick, the one after it shrinks by as much.
    ls.insert(ls.begin() + std::ptrdiff_t(lastArrow), "wait 50");
    // The insertion pushed the key from lastArrow to lastArrow + 1, so the search for the next
    // wait begins one line further on.
    std::size_t after = lastArrow + 2;
    while (after < ls.size() && waitMillis(ls[after]) < 0) ++after;
    // A wait of 200 becomes 150, and what follows keeps its time. One of 50 or less is left alone,
    // and everything after it then comes 50 ms later.
    if (after < ls.size() && waitMillis(ls[after]) > 50) ls[after] = waitLine(waitMillis(ls[after]) - 50);
    return joined(ls);
}

// The old `close` and `end` must go first, since the second game has to come before the end line;
// the added lines bring their own.
std::string withSecondGame(const std::string& recording) {
    std::vector<std::string> ls = lines(recording);
    while (!ls.empty() && (ls.back() == "end" || ls.back() == "close")) ls.pop_back();
    // Back on the title screen after the name: a second game, quit.
    for (const char* l : {"wait 3000", "key space", "wait 2000", "key space", "wait 1000",
                          "key esc", "wait 500", "key y", "wait 3000", "close", "end"})
        ls.push_back(l);
    return joined(ls);
}

std::string withoutChecks(const std::string& recording) {
    std::vector<std::string> ls = lines(recording);
    std::erase_if(ls, [](const std::string& l) { return l.starts_with("check "); });
    return joined(ls);
}

std::string withoutLastLines(const std::string& recording, int n) {
    std::vector<std::string> ls = lines(recording);
    // Asking for more lines than there are gives an empty recording; the comparison keeps the
    // unsigned subtraction from wrapping round.
    ls.resize(ls.size() > std::size_t(n) ? ls.size() - n : 0);
    return joined(ls);
}

std::string withLine(const std::string& recording, const std::string& word, const std::string& line) {
    std::vector<std::string> ls = lines(recording);
    // The word must be the whole line or be followed by a space, so `end` does not match a line
    // that merely begins with those letters.
    for (std::string& l : ls)
        if (l == word || l.starts_with(word + " ")) l = line;
    return joined(ls);
}

}  // namespace boardtest
