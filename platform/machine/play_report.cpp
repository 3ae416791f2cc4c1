/*
 * Builds the outcome lines and the hash of a play tick. hashState hashes the tick's values part by
 * part, stateHashText and stateHashFromText carry the result to hex and back, and differingParts
 * names what differs between two results. The functions keep no state, so the same input gives the
 * same output.
 */
#include "platform/machine/play_report.h"

#include <cstring>
#include <initializer_list>

#include "platform/machine/escaped_text.h"

namespace platform {

namespace {

// A number as the score file writes it: the standard format without its blanks.
std::string numberText(float value) {
    // 3 arrives as " 3 " and becomes "3"; -2.5 arrives as "-2.5 " and keeps its sign.
    std::string text = formatNumber(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// FNV-1a over the words' bytes, folded to 16 bits.
std::uint16_t hashWords(std::initializer_list<std::uint64_t> words) {
    std::uint32_t hash = 2166136261u;
    for (std::uint64_t word : words) {
        for (int i = 0; i < 8; ++i) {
            // Shifting takes the lowest byte first whatever the processor's byte order, so hashes
            // compare across machines.
            hash ^= static_cast<std::uint8_t>(word >> (8 * i));
            hash *= 16777619u;
        }
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// The float's IEEE bits (by memcpy: the browser build's library has no std::bit_cast).
std::uint64_t bits(float value) {
    // Comparing bits is stricter than comparing values: 0 and -0 hash differently.
    std::uint32_t word = 0;
    static_assert(sizeof word == sizeof value);
    std::memcpy(&word, &value, sizeof word);
    return word;
}

}  // namespace

std::string levelWonLine(float level, float score) { return "level " + numberText(level) + " " + numberText(score); }

std::string gameEndedLine(float score, float level, GameEnd how) {
    // Whatever is neither TimeOut nor Victory is written as "quit".
    const char* word = how == GameEnd::TimeOut ? "timeout" : how == GameEnd::Victory ? "victory" : "quit";
    return "game " + numberText(score) + " " + numberText(level) + " " + word;
}

std::string nameEnteredLine(std::string_view name) { return "name \"" + escapedText(name) + "\""; }

StateHash hashState(const PlayState& s, std::uint32_t randomState, Nanos now) {
    StateHash hash;
    // The order must match PartNames and the recorded text; swapping two parts would mislabel
    // differences and break comparison with existing recordings.
    hash.parts = {hashWords({bits(s.x), bits(s.y)}),
                  hashWords({bits(s.dx), bits(s.dy)}),
                  hashWords({bits(s.level)}),
                  hashWords({bits(s.timeLeft)}),
                  hashWords({bits(s.score)}),
                  hashWords({randomState}),
                  hashWords({static_cast<std::uint64_t>(now)})};
    return hash;
}

std::string stateHashText(const StateHash& hash) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (std::uint16_t part : hash.parts) {
        // The highest digit goes first and leading zeros stay, so 0x0a2b is written "0a2b" and a
        // part always fills four digits.
        for (int shift = 12; shift >= 0; shift -= 4) text += Hex[(part >> shift) & 15];
    }
    return text;
}

std::optional<StateHash> stateHashFromText(std::string_view text) {
    // The exact length keeps i / 4 within the parts below: the last index, 27, gives part 6.
    if (text.size() != 4 * StateHash::Parts) return std::nullopt;
    StateHash hash;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1a2b" grows as 0x1, 0x1a, 0x1a2,
        // 0x1a2b.
        hash.parts[i / 4] = static_cast<std::uint16_t>(hash.parts[i / 4] << 4 | digit);
    }
    return hash;
}

std::string differingParts(const StateHash& expected, const StateHash& got) {
    std::string names;
    for (int i = 0; i < StateHash::Parts; ++i) {
        if (expected.parts[i] == got.parts[i]) continue;
        if (!names.empty()) names += ", ";
        names += StateHash::PartNames[i];
    }
    return names;
}

}  // namespace platform
