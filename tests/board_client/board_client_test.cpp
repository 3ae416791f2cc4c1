// The window's board client against the real lullaway-board on 127.0.0.1: the hook that runs
// between the rounds (programs/board_session) on a machine of its own, as the window runs it,
// and a round of the whole game played by the scripted player between two of its runs. The board
// gets the game with the harness's score; a board that is down or refuses the game is said on
// the page, and the local score file keeps its entry all the same.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "app/program.h"
#include "board_process.h"
#include "platform/headless/replay.h"
#include "platform/machine/machine.h"
#include "platform/script/board_round.h"
#include "programs/board_session.h"
#include "scripted_player.h"
#include "support/test_support.h"
#include "support/text_cells.h"

namespace {

using nlohmann::json;
using platform::Machine;
using platform::Nanos;
using testsupport::Ms;

constexpr const char* Clock = "12:00:00.00";
constexpr Nanos Noon = 12LL * 3600 * 1000 * Ms;
// Every score of 1 or more earns a name.
const std::string Table = "\"a\",5,\"b\",4,\"c\",3,\"d\",2,\"e\",1,\"f\",1,\"g\",1,\"h\",1,\"i\",1,\"j\",-1\r\n";

// The player between two rounds: presses Space every 200 ms of modeled time, and keeps the
// page as it was when it was first asked for a key to go on. While the page waits for the board,
// each clock tick sleeps a millisecond, as the window's pacer sleeps until real time catches up.
class PatientPlayer final : public platform::Backend {
public:
    explicit PatientPlayer(std::optional<Nanos> closeAt = std::nullopt) : closeAt_(closeAt) {}

    void keepPace(Machine& machine) override {
        if (closeAt_ && machine.now() >= *closeAt_) machine.close();
        if (machine.spentOn() == Machine::Spent::ClockWait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (machine.now() - lastPress_ < 200 * Ms || machine.keys().size() != 0) return;
        lastPress_ = machine.now();
        const platform::Page& page = machine.screen().page(machine.screen().visiblePage());
        if (!answerPage && testsupport::textAt(page, 20, 1, 80).find("Press any key") != std::string::npos) answerPage = page;
        machine.keys().press(" ");
    }
    void toneQueued(const platform::QueuedTone&) override {}
    void fatalShown(Machine&, std::string_view) override {}
    void programEnded(Machine&, int) override {}

    std::optional<platform::Page> answerPage;

private:
    std::optional<Nanos> closeAt_;
    Nanos lastPress_ = 0;
};

struct Between {
    platform::BoardRound next;
    std::optional<platform::Page> answerPage;
};

Between runBetween(const platform::BetweenRounds& hook, const platform::BoardGame* last) {
    PatientPlayer player;
    Between between;
    platform::runProgram(player, 0, [&] { between.next = hook(last); });
    between.answerPage = player.answerPage;
    return between;
}

// The rows of the page, joined with line ends, blanks at their ends taken off.
std::string pageText(const platform::Page& page) {
    std::string text;
    for (int row = 1; row <= platform::TextRows; ++row) {
        std::string line = testsupport::textAt(page, row, 1, platform::TextColumns);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        text += (first == std::string::npos ? "" : line.substr(first)) + "\n";
    }
    return text;
}

platform::BoardGame playOneRound(const platform::BoardRound& next) {
    const platform::script::Script script = platform::script::parseScript("clock 12:00:00.00\nwait 1800000\n");
    platform::headless::ReplayResult live;
    game::gameState = {};
    gametest::ScriptedPlayer player(script, live, 1, "Ann");
    const platform::script::RoundResult round = platform::script::playRound(
        player, {next.clock.value_or(Noon), LULLAWAY_PROJECT_VERSION, next.scoreFile, next.scoreFileUnknown},
        app::runLullaway);
    EXPECT_TRUE(round.finishedGame()) << live.events;
    return {round.recording, round.score, round.finishedGame(), round.name};
}

std::string url(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

TEST(BoardClient, AGameReachesTheBoardWithTheHarnesssScoreAndItsPlaceIsShown) {
    testsupport::ScopedWorkDir dir;
    testsupport::writeFile("lullaway.scr", Table);
    boardtest::BoardProcess board("board.sqlite", {"--challenge-clock", Clock});
    const platform::BetweenRounds hook = programs::boardSession(url(board.port()));

    const Between first = runBetween(hook, nullptr);
    EXPECT_EQ(first.next.clock, Noon);
    EXPECT_EQ(first.next.scoreFile, Table);
    EXPECT_FALSE(first.answerPage) << "nothing to tell before the first game";
    const platform::BoardGame game = playOneRound(first.next);
    const platform::headless::ReplayResult replayed = platform::headless::replay(game.recording, app::runLullaway);
    ASSERT_NE(replayed.events.find("game " + game.score + " 2 timeout\n"), std::string::npos) << replayed.events;

    const Between second = runBetween(hook, &game);
    ASSERT_TRUE(second.answerPage);
    const std::string shown = pageText(*second.answerPage);
    EXPECT_NE(shown.find("Your game is on the board at place 1.\n\nIts score: " + game.score + ".\n"), std::string::npos)
        << shown;
    EXPECT_EQ(second.next.clock, Noon) << "a challenge for the next round";
    EXPECT_NE(second.next.scoreFile.value_or("").find("\"Ann\""), std::string::npos) << "read afresh";

    auto scores = board.client().Get("/api/scores");
    ASSERT_TRUE(scores);
    const json entries = json::parse(scores->body)["entries"];
    ASSERT_EQ(entries.size(), 1u) << scores->body;
    EXPECT_EQ(entries[0]["name"], "Ann");
    EXPECT_EQ(entries[0]["score"].dump(), game.score);
}

TEST(BoardClient, ABoardThatIsDownOrRefusesTheGameIsSaidAndTheLocalEntryStays) {
    testsupport::ScopedWorkDir dir;
    testsupport::writeFile("lullaway.scr", Table);
    struct Case {
        const char* what;
        bool boardAtTheStart;   // else no board ever listens
        bool boardAtTheEnd;     // else it is killed during the round
        const char* editedClock;  // the game's recording says another clock: the board refuses it
        std::string expected;
    };
    const Case cases[] = {
        {"down from the start", false, false, nullptr,
         "The board had no challenge for this game,\nso its score is kept on this machine only.\n"},
        {"down at the end", true, false, nullptr,
         "The board could not be reached; your score is kept on this machine.\n"},
        {"a refusal", true, true, "13:00:00.00", "The board did not take your game:\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile("lullaway.scr", Table);
        std::optional<boardtest::BoardProcess> board;
        int port = boardtest::freeLoopbackPort();
        if (c.boardAtTheStart) {
            board.emplace(std::string(c.what) + ".sqlite", std::vector<std::string>{"--challenge-clock", Clock});
            port = board->port();
        }
        const platform::BetweenRounds hook = programs::boardSession(url(port));
        const Between first = runBetween(hook, nullptr);
        EXPECT_EQ(first.next.clock.has_value(), c.boardAtTheStart);
        platform::BoardGame game = playOneRound(first.next);
        if (board && !c.boardAtTheEnd) board->end(SIGKILL);
        if (c.editedClock) {
            const std::size_t at = game.recording.find("\nclock ");
            ASSERT_NE(at, std::string::npos);
            game.recording.replace(at + 7, 11, c.editedClock);
        }
        const Between second = runBetween(hook, &game);
        ASSERT_TRUE(second.answerPage);
        const std::string shown = pageText(*second.answerPage);
        EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
        if (c.editedClock) {
            EXPECT_NE(shown.find("Your score is kept on this machine."), std::string::npos) << shown;
            EXPECT_NE(shown.find("clock"), std::string::npos) << "the board's own reason: " << shown;
        }
        EXPECT_NE(testsupport::readFile("lullaway.scr").find("\"Ann\""), std::string::npos);
    }
}

TEST(BoardClient, AWindowClosedWhileABoardThatNeverAnswersIsAskedEndsTheProgram) {
    // A board that takes the connection into its backlog and never answers it.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const platform::BetweenRounds hook = programs::boardSession(url(ntohs(address.sin_port)));

    PatientPlayer player(1000 * Ms);
    bool returned = false;
    EXPECT_EQ(platform::runProgram(player, 0, [&] {
                  hook(nullptr);
                  returned = true;
              }),
              0);
    EXPECT_FALSE(returned) << "the close ends the program in the page's wait";
    close(silent);
}

}  // namespace
