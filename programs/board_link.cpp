/*
 * Sends the two requests to the board and turns its answers into a Challenge or a BoardAnswer.
 * Both go through post, which blocks until the transfer ends and gives either an HTTP status with
 * a body or status 0 with a failure text. The callers check that status first, then parse the body
 * without exceptions and test the type of each field before they read it. Texts from the board
 * pass through shownText before they are handed on. BoardLink holds just the base address, so no
 * state is carried from one request to the next.
 */
#include "programs/board_link.h"

#include "programs/board_address.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

namespace programs {

namespace {

using nlohmann::json;

struct Answer {
    long status = 0;     // the HTTP status; 0: none came
    std::string body;
    std::string failure; // what went wrong on the way, when no status came
};

std::size_t keepAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t length = size * count;
    // Returning less than was offered makes libcurl stop with CURLE_WRITE_ERROR, which post
    // reports as an answer too long. This also bounds an answer whose length was not announced,
    // which CURLOPT_MAXFILESIZE_LARGE cannot refuse beforehand.
    if (body->size() + length > BoardLink::MaxAnswerBytes) return 0;  // ends the transfer
    body->append(data, length);
    return length;
}

// libcurl asks this at least once a second while a transfer runs; non-zero ends it.
int keepGoing(void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? 1 : 0;
}

// One POST of a JSON body to the board, bounded in time and answer.
Answer post(const std::string& url, const std::string& body, const std::atomic<bool>* abandon) {
    static std::once_flag started;
    // The global setup must be done once before any handle is made, even when requests start on
    // several threads.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Answer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        answer.failure = "no HTTP client";
        return answer;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // the player's address and no other
    curl_easy_setopt(curl, CURLOPT_PROXY, "");          // nor one the environment names
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);        // it runs on a thread of its own
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, BoardLink::ConnectMillis);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, BoardLink::TotalMillis);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(BoardLink::MaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "lullaway");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer and does not copy the bytes, so body must live until the transfer
    // is over. An empty body still makes the request a POST, of length 0.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    if (abandon != nullptr) {
        // libcurl calls the progress function only when NOPROGRESS is off. The const_cast is there
        // because the option takes a plain void*; keepGoing only reads the flag.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abandon));
    }
    const CURLcode result = curl_easy_perform(curl);
    // An HTTP error such as 404 is CURLE_OK too: it comes back as a status with its body, and
    // failure stays empty.
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    } else {
        answer.failure = result == CURLE_WRITE_ERROR || result == CURLE_FILESIZE_EXCEEDED ? "its answer was too long"
                                                                                            : curl_easy_strerror(result);
    }
    // The handle uses the header list without copying it, so the list is freed only after the
    // transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// A text from the board, as the page can show it: printable ASCII only, and not too long.
std::string shownText(const std::string& text) {
    std::string shown;
    for (const char c : text.substr(0, 200)) shown += c >= 32 && c <= 126 ? c : '?';
    return shown;
}

std::string scoreText(const json& score) {
    if (!score.is_number()) return "";
    const double value = score.get<double>();
    // Whole values print without a fraction or exponent: 1500.0 gives "1500". The bound keeps the
    // cast within long long; 2.5 and 2e15 go to %g below and give "2.5" and "2e+15".
    if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// Every trailing slash goes, because the paths added later begin with one.
BoardLink::BoardLink(std::string url) : base_(std::move(url)) {
    while (base_.ends_with('/')) base_.pop_back();
}

std::optional<Challenge> BoardLink::takeChallenge(std::string& why, const std::atomic<bool>* abandon) const {
    const Answer answer = post(base_ + "/api/challenge", "", abandon);
    if (answer.status == 0) {
        why = answer.failure;
        return std::nullopt;
    }
    // With exceptions off, a body that is no JSON gives a discarded value, which is_object turns
    // down below.
    const json body = json::parse(answer.body, nullptr, false);
    if (answer.status == 200 && body.is_object() && body.contains("id") && body["id"].is_string() &&
        body.contains("clock") && body["clock"].is_string()) {
        // A clock that does not read falls through to the same message as a missing field.
        if (const std::optional<long long> clock = clockFromText(body["clock"].get<std::string>()))
            return Challenge{shownText(body["id"].get<std::string>()), *clock};
    }
    why = "the board answered HTTP " + std::to_string(answer.status) + " with no challenge";
    return std::nullopt;
}

BoardAnswer BoardLink::sendGame(const std::string& challenge, const std::string& recording, const std::string& name,
                                const std::atomic<bool>* abandon) const {
    const json request{{"challenge", challenge}, {"recording", recording}, {"name", name}};
    // The replace handler puts U+FFFD for invalid UTF-8 in the name or the recording, where dump
    // would otherwise throw.
    const Answer answer = post(base_ + "/api/games", request.dump(-1, ' ', false, json::error_handler_t::replace), abandon);
    BoardAnswer result;
    if (answer.status == 0) {
        // kind is still Unreachable from its default, here and at the last return.
        result.reason = answer.failure;
        return result;
    }
    const json body = json::parse(answer.body, nullptr, false);
    if (answer.status == 201 && body.is_object() && body.contains("rank") && body["rank"].is_number_integer()) {
        result.kind = BoardAnswer::Kind::Ranked;
        result.rank = body["rank"].get<long long>();
        result.score = body.contains("score") ? scoreText(body["score"]) : "";
        return result;
    }
    // The status does not matter here: any answer with a message text that was not ranked above
    // counts as Refused.
    if (body.is_object() && body.contains("message") && body["message"].is_string()) {
        result.kind = BoardAnswer::Kind::Refused;
        result.reason = shownText(body["message"].get<std::string>());
        return result;
    }
    result.reason = "the board answered HTTP " + std::to_string(answer.status);
    return result;
}

}  // namespace programs
