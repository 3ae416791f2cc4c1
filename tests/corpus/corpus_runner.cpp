// corpus_runner CORPUS [--update | --make-stored] [--jobs N]: replays the corpus of recordings
// in CORPUS (tests/corpus) and compares each with what is pinned for it: its outcome lines
// (level, game, name and end) and its state hashes, so that a change to a rule fails at the
// play tick where it first matters, naming the part of the state that differs.
//
// - stored/NAME.rec: recordings kept as files, with a state hash on every play tick; the
//   outcome lines they must give are in stored/NAME.out.
// - generated.expected: the recordings made from the numbers 0 to N - 1 (corpus_styles.h), with
//   their outcome lines and a state hash on every so many ticks.
//
// --update replays everything and writes what it gives as the pinned outcomes and hashes (the
// keys stay as they are); --make-stored records the stored files afresh first (docs/HACKING.md
// says when either is right). docs/REPLAY.md describes the recordings' lines.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "corpus_styles.h"
#include "game/game_state.h"
#include "platform/headless/replay.h"
#include "platform/machine/play_report.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script.h"
#include "platform/script/script_writer.h"
#include "scripted_player.h"

namespace {

namespace fs = std::filesystem;
using platform::script::Check;
using platform::headless::ReplayResult;
using platform::script::Script;

constexpr int GeneratedCount = 1000;
constexpr int GeneratedCheckEvery = 50;  // ticks; the stored recordings have every tick
constexpr std::uint64_t StoredStyleNumber = 700'000;  // the stored recordings of each style (a multiple of 7)

std::string readWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeWhole(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The lines of the events that are the game's outcome: what the corpus pins besides the hashes.
std::string outcomeLines(const std::string& events) {
    std::string kept;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("level ") || line.starts_with("game ") || line.starts_with("name ") ||
            line.starts_with("end "))
            kept += line + "\n";
    }
    return kept;
}

// Takes down the state hash of every `every`th play tick.
class HashTaker final : public platform::headless::RunWatcher {
public:
    explicit HashTaker(int every) : every_(every) {}
    void reached(const platform::Machine&) override {}
    void toneQueued(const platform::QueuedTone&) override {}
    void ended(const platform::Machine&, platform::Nanos) override {}
    void playTicked(const platform::Machine& machine, const platform::PlayState& state) override {
        if (++ticks_ % every_ == 0)
            checks.push_back({ticks_, platform::hashState(state, machine.random().state(), machine.now()), 0});
    }
    std::vector<Check> checks;

private:
    int every_;
    std::int64_t ticks_ = 0;
};

ReplayResult run(const Script& script, platform::headless::RunWatcher* watcher = nullptr) {
    game::gameState = {};  // as a fresh program has it
    return platform::headless::replay(script, app::runLullaway, nullptr, watcher);
}

// What one recording must give, and what it gave.
struct Verdict {
    bool ok = true;
    std::string why;
};

// `file` holds the pinned lines; a drift is named by the line of its check there.
Verdict compare(const std::string& name, const std::string& file, const Script& script,
                const std::string& expectedOutcomes) {
    const ReplayResult result = run(script);
    Verdict verdict;
    if (!result.drift.empty()) {
        verdict = {false, file + ":" + result.drift + (name == file ? "" : " [" + name + "]")};
    } else if (result.exitStatus != 0) {
        verdict = {false, name + ": " + result.error};
    } else if (const std::string got = outcomeLines(result.events); got != expectedOutcomes) {
        verdict = {false, name + ": the outcome lines differ\n  expected:\n" + expectedOutcomes + "  got:\n" + got};
    }
    return verdict;
}

// --- the generated recordings -------------------------------------------------------------------

struct Pinned {
    std::string outcomes;
    std::vector<Check> checks;
};

// "recording N" blocks of outcome lines and check lines.
std::vector<Pinned> readPinned(const fs::path& path) {
    std::vector<Pinned> pinned;
    std::istringstream lines(readWhole(path));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.starts_with("#") || line.empty()) continue;
        if (line.starts_with("recording ")) {
            pinned.emplace_back();
        } else if (pinned.empty()) {
            throw std::runtime_error(path.string() + ": a line before the first recording");
        } else if (line.starts_with("check ")) {
            const Script one = platform::script::parseScript(line);
            pinned.back().checks.push_back(one.checks.at(0));
            pinned.back().checks.back().line = number;
        } else {
            pinned.back().outcomes += line + "\n";
        }
    }
    return pinned;
}

Script generatedScript(int number, const std::vector<Check>& checks) {
    Script script = platform::script::parseScript(corpus::generatedRecording(number, LULLAWAY_PROJECT_VERSION));
    script.checks = checks;
    return script;
}

std::string recordingName(int number) {
    return "generated " + std::to_string(number) + " (" + corpus::styleName(number % corpus::StyleCount) + ")";
}

void updateGenerated(const fs::path& corpus) {
    std::string text =
        "# The outcome lines and the state hashes of every " + std::to_string(GeneratedCheckEvery) +
        "th play tick that the generated recordings give,\n# written by corpus_runner --update.\n";
    for (int number = 0; number < GeneratedCount; ++number) {
        HashTaker taker(GeneratedCheckEvery);
        const ReplayResult result = run(generatedScript(number, {}), &taker);
        text += "recording " + std::to_string(number) + "\n" + outcomeLines(result.events);
        for (const Check& check : taker.checks)
            text += "check " + std::to_string(check.tick) + " " + platform::stateHashText(check.hash) + "\n";
    }
    writeWhole(corpus / "generated.expected", text);
}

// --- the stored recordings ----------------------------------------------------------------------

std::vector<fs::path> storedRecordings(const fs::path& corpus) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(corpus / "stored")) {
        if (entry.path().extension() == ".rec") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The recording without its check lines; new ones go before its end line.
std::string withChecks(const std::string& text, const std::vector<Check>& checks) {
    std::string kept, checkLines;
    for (const Check& check : checks)
        checkLines += "check " + std::to_string(check.tick) + " " + platform::stateHashText(check.hash) + "\n";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("check ")) continue;
        if (line == "end") kept += checkLines;
        kept += line + "\n";
    }
    return kept;
}

void updateStored(const fs::path& path) {
    const std::string text = withChecks(readWhole(path), {});
    HashTaker taker(1);
    const ReplayResult result = run(platform::script::parseScript(text), &taker);
    writeWhole(path, withChecks(text, taker.checks));
    fs::path out = path;
    writeWhole(out.replace_extension(".out"), outcomeLines(result.events));
}

// A game played by the scripted player of the game's tests (it watches the state and brings the
// ball to rest), recorded by the real recorder from a table that every score beats.
void recordReactive(const fs::path& path, int levelsToWin, const std::string& name) {
    const std::optional<std::string> table =
        "\"Bo\",30,\"Cy\",20,\"Di\",10,\"Ed\",9,\"Fay\",8,\"Gus\",7,\"Hal\",6,\"Ivy\",5,\"Jo\",4,\"Kim\",-1\r\n";
    const platform::Nanos noon = 12LL * 3600 * 1'000'000'000;
    const Script script = platform::script::parseScript("wait 3600000\n");
    ReplayResult unused;
    gametest::ScriptedPlayer player(script, unused, levelsToWin, name);
    {
        const fs::path folder = fs::temp_directory_path() / ("lullaway-corpus-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const fs::path back = fs::current_path();
        fs::current_path(folder);
        writeWhole("lullaway.scr", *table);
        platform::script::ScriptWriter writer(path.string());
        writer.start(noon, LULLAWAY_PROJECT_VERSION, &table);
        platform::script::RecordingBackend recorder(player, writer, 1);
        game::gameState = {};
        try {
            platform::runProgram(recorder, noon, app::runLullaway);
        } catch (const platform::headless::ScriptFinished&) {
            throw std::runtime_error(path.string() + ": the scripted player did not finish within an hour");
        }
        fs::current_path(back);
        fs::remove_all(folder);
    }
}

void makeStored(const fs::path& corpus) {
    const fs::path stored = corpus / "stored";
    fs::create_directories(stored);
    recordReactive(stored / "careful_one_level.rec", 1, "Ann");
    recordReactive(stored / "careful_five_levels.rec", 5, "Careful Cy");
    recordReactive(stored / "winning_all_35.rec", 35, "Champion");
    for (int style = 0; style < corpus::StyleCount; ++style) {
        std::string name = corpus::styleName(style);
        std::replace(name.begin(), name.end(), ' ', '_');
        writeWhole(stored / (name + ".rec"),
                   corpus::generatedRecording(StoredStyleNumber + static_cast<std::uint64_t>(style),
                                              LULLAWAY_PROJECT_VERSION));
    }
}

// --- running --------------------------------------------------------------------------------------

struct Job {
    std::string name;
    std::function<Verdict()> check;
};

std::vector<Job> jobs(const fs::path& corpus) {
    std::vector<Job> all;
    for (const fs::path& path : storedRecordings(corpus)) {
        all.push_back({path.filename().string(), [path] {
                           fs::path out = path;
                           const std::string expected = readWhole(out.replace_extension(".out"));
                           const std::string name = "stored/" + path.filename().string();
                           return compare(name, name, platform::script::parseScript(readWhole(path)), expected);
                       }});
    }
    const auto pinned = std::make_shared<std::vector<Pinned>>(readPinned(corpus / "generated.expected"));
    for (int number = 0; number < static_cast<int>(pinned->size()); ++number) {
        all.push_back({recordingName(number), [pinned, number] {
                           const Pinned& p = (*pinned)[static_cast<std::size_t>(number)];
                           return compare(recordingName(number), "generated.expected", generatedScript(number, p.checks),
                                          p.outcomes);
                       }});
    }
    return all;
}

// Runs every `workers`th job from `first`; returns how many failed, each reported on stdout.
int runShare(const std::vector<Job>& all, int first, int workers) {
    int failed = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < all.size(); i += static_cast<std::size_t>(workers)) {
        const Verdict verdict = all[i].check();
        if (verdict.ok) continue;
        ++failed;
        const std::string line = "FAIL " + verdict.why + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    return failed;
}

int runAll(const fs::path& corpus, int workers) {
    const std::vector<Job> all = jobs(corpus);
    int failed = 0;
#ifdef __EMSCRIPTEN__
    workers = 1;  // no processes of its own under node
#endif
    if (workers <= 1) {
        failed = runShare(all, 0, 1);
    } else {
        std::vector<pid_t> children;
        for (int w = 0; w < workers; ++w) {
            const pid_t child = ::fork();
            if (child == 0) std::_Exit(std::min(runShare(all, w, workers), 100));
            if (child < 0) {
                std::perror("corpus_runner: fork");
                return 2;
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        }
    }
    std::cout << "corpus: " << all.size() << " recordings, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: corpus_runner CORPUS [--update | --make-stored] [--jobs N]\n";
        return 2;
    }
    const fs::path corpus = fs::absolute(argv[1]);
    bool update = false, make = false;
    int workers = 2;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--update") update = true;
        else if (arg == "--make-stored") make = update = true;
        else if (arg == "--jobs" && i + 1 < argc) workers = std::max(1, std::atoi(argv[++i]));
        else {
            std::cerr << "corpus_runner: unknown argument " << arg << "\n";
            return 2;
        }
    }
    try {
        if (make) makeStored(corpus);
        if (update) {
            for (const fs::path& path : storedRecordings(corpus)) updateStored(path);
            updateGenerated(corpus);
            std::cout << "corpus: the pinned outcomes and hashes are written afresh; look at the difference before committing it\n";
            return 0;
        }
        return runAll(corpus, workers);
    } catch (const std::exception& error) {
        std::cerr << "corpus_runner: " << error.what() << "\n";
        return 2;
    }
}
