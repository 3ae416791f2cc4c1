#include "programs/board_session.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/board_message.h"
#include "programs/board_link.h"
#include "scores/score_file.h"

namespace programs {

namespace {

// The name a game that asked for none is sent with: the last one typed in this session.
constexpr const char* DefaultName = "Player";
constexpr std::size_t LineWidth = 70;
// How long a request may take, in the clock's ticks (a quarter of a second), before the page says
// what it waits for.
constexpr int QuietTicks = 5;

// Asks the board on a thread of its own while the page shows `waiting`. A close unwinds the
// page's wait: the request is then called off and waited for (a second at most), so that no
// request runs on while the program ends.
template <typename T>
T askTheBoard(const std::vector<std::string>& waiting, const std::function<T(const std::atomic<bool>& abandon)>& ask) {
    std::atomic<bool> abandon{false};
    std::atomic<bool> answered{false};
    std::optional<T> answer;
    std::thread request([&] {
        answer = ask(abandon);
        answered = true;
    });
    struct CalledOff {
        std::thread& request;
        std::atomic<bool>& abandon;
        ~CalledOff() {
            abandon = true;
            request.join();
        }
    } calledOff{request, abandon};
    // A board that answers at once leaves the page as it is; only a slower one is waited for in words.
    const std::function<bool()> done = [&] { return answered.load(); };
    if (!app::waitForTheBoard(done, QuietTicks)) {
        app::showBoardLines(waiting);
        app::waitForTheBoard(done);
    }
    return std::move(*answer);
}

// A long text as lines of the page, broken at blanks.
std::vector<std::string> wrapped(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > LineWidth) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> answerLines(const BoardAnswer& answer, const std::string& score) {
    switch (answer.kind) {
    case BoardAnswer::Kind::Ranked:
        return {"Your game is on the board at place " + std::to_string(answer.rank) + ".",
                "", "Its score: " + (answer.score.empty() ? score : answer.score) + "."};
    case BoardAnswer::Kind::Refused: {
        std::vector<std::string> lines = {"The board did not take your game:", ""};
        for (std::string& line : wrapped(answer.reason)) lines.push_back(std::move(line));
        lines.insert(lines.end(), {"", "Your score is kept on this machine."});
        return lines;
    }
    case BoardAnswer::Kind::Unreachable:
        break;
    }
    return {"The board could not be reached; your score is kept on this machine."};
}

// A typed name the board may be sent: printable ASCII, no double quote, 1 to 40 characters.
bool sendable(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    for (const char c : name) {
        if (c < 32 || c > 126 || c == '"') return false;
    }
    return true;
}

struct Session {
    explicit Session(const std::string& url) : link(url) {}

    platform::BoardRound between(const platform::BoardGame* last) {
        if (last != nullptr) tellOf(*last);
        std::optional<Challenge> next = askTheBoard<std::optional<Challenge>>({"Asking the board for a game..."}, [&](const std::atomic<bool>& abandon) {
            std::string why;
            std::optional<Challenge> challenge = link.takeChallenge(why, &abandon);
            if (!challenge) std::cerr << "lullaway: no challenge from the board (" << why << "): the next game stays on this machine\n";
            return challenge;
        });
        challenge = next;
        platform::BoardRound round;
        if (challenge) round.clock = challenge->clock;
        int readError = 0;
        round.scoreFile = scores::currentScoreFileBytes(readError);
        round.scoreFileUnknown = readError != 0;
        return round;
    }

    // Sends a finished game and shows what came of it; a quit game is neither sent nor shown.
    void tellOf(const platform::BoardGame& game) {
        if (game.name && sendable(*game.name)) name = *game.name;
        if (!game.finished) return;
        std::vector<std::string> lines;
        if (!challenge) {
            lines = {"The board had no challenge for this game,", "so its score is kept on this machine only."};
        } else {
            const BoardAnswer answer = askTheBoard<BoardAnswer>(
                {"Sending your game to the board..."},
                [&](const std::atomic<bool>& abandon) {
                    BoardAnswer a = link.sendGame(challenge->id, game.recording, name, &abandon);
                    if (a.kind == BoardAnswer::Kind::Unreachable) std::cerr << "lullaway: the board could not be reached: " << a.reason << "\n";
                    return a;
                });
            lines = answerLines(answer, game.score);
        }
        app::showBoardLines(lines);
        app::waitForAKeyToGoOn();
    }

    BoardLink link;
    std::optional<Challenge> challenge;  // the round's, when it had one
    std::string name = DefaultName;
};

}  // namespace

platform::BetweenRounds boardSession(const std::string& url) {
    auto session = std::make_shared<Session>(url);
    return [session](const platform::BoardGame* last) { return session->between(last); };
}

}  // namespace programs
