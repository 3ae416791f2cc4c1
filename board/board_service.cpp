/*
 * Gives out challenges, turns submitted recordings into entries, and reads entries back as JSON. A
 * submission passes through fixed stages: the body is parsed, its challenge looked up, the
 * recording replayed by verify_ against that challenge's clock, the score and name checked, and
 * the entry stored. What the board records as score and level comes from the verdict, not from the
 * request. Pages of scores are read through top_, which must hear of a new entry after the store
 * has it; single games and ranks come straight from the store.
 */
#include "board/board_service.h"

#include <openssl/evp.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "board/name_text.h"
#include "board/verifier.h"

namespace board {

using nlohmann::json;

namespace {

// Each draw fills 32 bits, the first the upper half. The device is per thread, so concurrent
// requests share no state here.
std::uint64_t randomWord() {
    thread_local std::random_device device;
    return (std::uint64_t(device()) << 32) | device();
}

// Leaves out the recording, which can be megabytes long; game() adds it for the one entry asked
// for.
json entryJson(const Entry& e) {
    return {{"id", e.id}, {"name", e.name}, {"score", e.score}, {"level", e.level},
            {"how", e.how}, {"at", e.at}, {"hash", e.hash}};
}

Answer rejected(std::string_view code, std::string_view message) { return {400, errorBody(code, message)}; }

}  // namespace

std::string errorBody(std::string_view code, std::string_view message) {
    // With `replace`, bytes that are not UTF-8 become U+FFFD; the default handler would throw
    // while the error is being reported.
    return json{{"error", code}, {"message", message}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string randomClock() {
    // A day has 8,640,000 hundredths. For example 4,530,605 gives 12 hours, 35 minutes, 6 seconds
    // and 5 hundredths: "12:35:06.05".
    const std::uint64_t hundredths = randomWord() % (24ull * 3600 * 100);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", unsigned(hundredths / 360000), unsigned(hundredths / 6000 % 60),
                  unsigned(hundredths / 100 % 60), unsigned(hundredths % 100));
    return text;
}

std::string randomId() {
    char text[40];
    // Padding each word to 16 digits keeps the length at 32 even when a word starts with zeros.
    std::snprintf(text, sizeof text, "%016llx%016llx", (unsigned long long)randomWord(), (unsigned long long)randomWord());
    return text;
}

BoardService::BoardService(Store& store, Limits limits, Clock now, Verify verify, std::function<std::string()> startClock,
                           BoardTop::SteadyClock steady)
    : store_(store), limits_(limits), now_(std::move(now)), verify_(std::move(verify)), startClock_(std::move(startClock)),
      top_(store, std::move(steady)) {}

Answer BoardService::challenge() {
    // The clock is stored with the challenge, so submit() replays against the one handed out and
    // takes none from the request.
    const Challenge c{randomId(), startClock_(), now_() + limits_.challengeSeconds, false};
    store_.addChallenge(c);
    return {200, json{{"id", c.id}, {"clock", c.clock}, {"expires", c.expiresAt}}.dump()};
}

Answer BoardService::submit(std::string_view body) {
    // Looked at once, on entry: a submission past this line runs to its end even if refusing_ is
    // set meanwhile.
    if (refusing_) return {503, errorBody("stopping", "the board is stopping; send the game again in a moment")};
    json request;
    try {
        request = json::parse(body);
    } catch (const json::exception&) {
        return rejected("bad-request", "the body is not JSON");
    }
    // The types are checked before the conversions below, which would throw on anything but a
    // string.
    if (!request.is_object() || !request.contains("challenge") || !request["challenge"].is_string() ||
        !request.contains("recording") || !request["recording"].is_string())
        return rejected("bad-request", "the body needs \"challenge\" and \"recording\" as strings");
    const std::string challengeId = request["challenge"];
    const std::string recording = request["recording"];

    // These cheap refusals come before the replay, the costly step, and leave the challenge as it
    // was.
    const std::optional<Challenge> challenge = store_.challenge(challengeId);
    if (!challenge) return rejected("unknown-challenge", "no such challenge");
    if (challenge->used) return rejected("challenge-used", "the challenge has been used for a game already");
    // The moment of expiry is already too late: a challenge that expires at 10800 is taken at
    // 10799 and refused at 10800.
    if (challenge->expiresAt <= now_()) return rejected("challenge-expired", "the challenge has expired");

    Verdict verdict = verify_(recording, challenge->clock);
    // The claimed score is optional, but when given it must be an integer equal to the replay's:
    // 1200.0 is refused even if the replay scores 1200.
    if (verdict.accepted() && request.contains("score") &&
        (!request["score"].is_number_integer() || request["score"].get<long>() != verdict.score))
        verdict = rejection("score-mismatch", "the replay scores " + std::to_string(verdict.score) + ", not the score claimed");

    // The name typed in the game's own name entry, when the game asked for one; else the request's.
    std::string name;
    if (verdict.accepted()) {
        if (verdict.name) {
            name = utf8FromCp437(*verdict.name);
        } else if (request.contains("name") && request["name"].is_string()) {
            const std::string asked = request["name"];
            // The length is counted in CP437 bytes, one per character, so "é" counts as one
            // although it takes two bytes in UTF-8.
            const std::optional<std::string> bytes = cp437FromUtf8(asked);
            if (!bytes || bytes->empty() || bytes->size() > limits_.maxNameChars)
                verdict = rejection("bad-name", "a name is 1 to " + std::to_string(limits_.maxNameChars) +
                                                  " characters that the game can show, without a double quote");
            else name = utf8FromCp437(*bytes);
        } else {
            verdict = rejection("bad-name", "the game asked for no name, so the request must give one");
        }
    }
    if (!verdict.accepted()) {
        // A challenge is good for one try: a rejected game uses it up too.
        store_.useChallenge(challengeId);
        return rejected(verdict.rejection, verdict.message);
    }

    Entry e;
    e.name = name;
    e.score = verdict.score;
    e.level = verdict.level;
    e.how = verdict.how;
    e.at = now_();
    e.hash = sha256Hex(recording);
    e.recording = recording;
    // Another submission may have used the same challenge while this one was replayed, so a
    // missing id gets the same answer as the early check.
    const std::optional<std::int64_t> id = store_.addEntry(challengeId, e);
    if (!id) return rejected("challenge-used", "the challenge has been used for a game already");
    e.id = *id;
    // Must follow addEntry: told earlier, top_ could load and keep a top without this entry. It
    // must also precede the answer, so that the player's next read shows the game.
    top_.stored(e.score);
    json answer = entryJson(e);
    answer["rank"] = store_.rank(e.id, e.score);
    return {201, answer.dump(-1, ' ', false, json::error_handler_t::replace)};
}

Answer BoardService::scores(int limit, int offset) {
    return {200, top_.rendered(limit, offset, [offset](const std::vector<Entry>& best) {
                json entries = json::array();
                // Raised before use, so with offset 20 the first entry has rank 21.
                std::int64_t rank = offset;
                for (const Entry& e : best) {
                    json j = entryJson(e);
                    j["rank"] = ++rank;
                    entries.push_back(std::move(j));
                }
                return json{{"offset", offset}, {"entries", std::move(entries)}}.dump(-1, ' ', false,
                                                                                    json::error_handler_t::replace);
            })};
}

Answer BoardService::game(std::int64_t id) {
    const std::optional<Entry> e = store_.entry(id);
    if (!e) return {404, errorBody("not-found", "no such game")};
    json j = entryJson(*e);
    j["rank"] = store_.rank(e->id, e->score);
    j["recording"] = e->recording;
    return {200, j.dump(-1, ' ', false, json::error_handler_t::replace)};
}

}  // namespace board
