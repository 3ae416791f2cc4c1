// The score file's bytes: the writer's exact line, the tolerant reader rule by rule, and a fuzz
// run showing that no input whatever breaks the reader and that whatever it reads, the writer
// stores so that it reads back the same.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scores/score_file.h"

namespace scores {
namespace {

using namespace std::string_literals;

const std::string ResetPair = "\"...................\",0";

std::string resetBytes() {
    std::string bytes = ResetPair;
    for (int i = 1; i < 10; ++i) bytes += "," + ResetPair;
    return bytes + "\r\n";
}

HighScoreTable sampleTable() {
    HighScoreTable t = resetTable();
    t.entries[0] = {"Last, First", 980};
    t.entries[1] = {"", 715};
    t.entries[2] = {"\x80\x9a\xe1\xfe  blanks kept  ", 500};
    t.entries[3] = {"line\r\nend", 7};
    return t;
}

TEST(ScoreFileBytes, ResetTableIsThe241BytesOfTenReadablePairs) {
    const std::string bytes = scoreFileBytes(resetTable());
    EXPECT_EQ(bytes.size(), 241u);
    EXPECT_EQ(bytes, resetBytes());
    EXPECT_EQ(parseScoreFile(bytes), resetTable());
    for (const HighScoreEntry& e : resetTable().entries) EXPECT_EQ(e, (HighScoreEntry{"...................", 0}));
}

TEST(ScoreFileBytes, NamesQuotedAsHeldAndScoresWithoutBlanks) {
    HighScoreTable t = sampleTable();
    t.entries[4].score = -3;
    t.entries[5].score = 0.05f;
    t.entries[6].score = 12345678;
    const std::string bytes = scoreFileBytes(t);
    const std::string start = "\"Last, First\",980,\"\",715,\"\x80\x9a\xe1\xfe  blanks kept  \",500,";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    EXPECT_NE(bytes.find(",\"line\r\nend\",7,"), std::string::npos);
    EXPECT_NE(bytes.find(",-3,"), std::string::npos);
    EXPECT_NE(bytes.find(",.05,"), std::string::npos);
    EXPECT_NE(bytes.find(",1.234568E+07,"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), ",0\r\n");
    // Every name, blanks, commas, line ends and code page 437 letters included, reads back whole.
    const auto back = parseScoreFile(scoreFileBytes(sampleTable()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sampleTable());
}

TEST(ScoreFileBytes, EveryByteANameCanHoldRoundTrips) {
    HighScoreTable t = resetTable();
    for (int b = 1; b < 256; ++b) {
        if (b != '"' && b != 26) t.entries[b % 10].name += static_cast<char>(b);
    }
    EXPECT_EQ(parseScoreFile(scoreFileBytes(t)), t);
}

TEST(ScoreFileBytes, AQuoteOrACtrlZInANameCannotBreakTheFile) {
    HighScoreTable t = sampleTable();
    t.entries[5].name = "ab\"c";
    t.entries[6].name = "x\x1ay";
    const auto back = parseScoreFile(scoreFileBytes(t));
    ASSERT_TRUE(back);
    HighScoreTable expected = t;
    expected.entries[5].name = "ab'c";
    expected.entries[6].name = "x?y";
    EXPECT_EQ(*back, expected);
}

// A file of ten pairs written by hand: `pair(i)` gives the bytes of pair i (0 to 9), joined by
// `joint`, followed by `tail`.
std::string handWritten(const std::string& joint, const std::string& tail,
                        std::string (*pair)(int) = [](int i) { return "\"n" + std::to_string(i) + "\"," + std::to_string(i); }) {
    std::string bytes;
    for (int i = 0; i < 10; ++i) bytes += (i > 0 ? joint : "") + pair(i);
    return bytes + tail;
}

HighScoreTable numbered() {
    HighScoreTable t;
    for (int i = 0; i < 10; ++i) t.entries[i] = {"n" + std::to_string(i), static_cast<float>(i)};
    return t;
}

struct LayoutCase {
    const char* what;
    std::string bytes;
};

TEST(ScoreFileReader, FieldsOnOneLineOrOnSeveralReadTheSame) {
    const LayoutCase cases[] = {
        {"the writer's form", handWritten(",", "\r\n")},
        {"one pair a line, CR LF", handWritten("\r\n", "\r\n")},
        {"one pair a line, lone CR", handWritten("\r", "\r")},
        {"one field a line", handWritten("\r\n", "\r\n", [](int i) { return "\"n" + std::to_string(i) + "\"\r\n" + std::to_string(i); })},
        {"blanks before and after fields", handWritten("  ,  ", "", [](int i) { return "  \"n" + std::to_string(i) + "\"  ,  " + std::to_string(i) + "  "; })},
        {"no line end at all", handWritten(",", "")},
        {"21 fields and more", handWritten(",", ",\"extra\",99,\"more\"\r\n")},
        {"a Ctrl-Z after the 20th field", handWritten(",", "\x1a garbage \x1a\r\n")},
        {"plain names", handWritten(",", "\r\n", [](int i) { return "  n" + std::to_string(i) + "  ," + std::to_string(i); })},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(parseScoreFile(c.bytes), numbered()) << c.what;
}

TEST(ScoreFileReader, FewerThanTwentyFieldsIsInputPastEnd) {
    const std::string full = handWritten(",", "\r\n");
    const LayoutCase cases[] = {
        {"empty", ""},
        {"blanks only", "     "},
        {"19 fields", full.substr(0, full.rfind(','))},
        {"19 fields and a comma", full.substr(0, full.rfind(',') + 1)},
        {"19 fields and blanks", full.substr(0, full.rfind(',') + 1) + "   "},
        {"a Ctrl-Z before the 20th field", full.substr(0, 40) + "\x1a" + full},
        {"a Ctrl-Z first", "\x1a" + full},
        {"line feeds only between pairs", handWritten("\n", "\n")},
    };
    for (const LayoutCase& c : cases) EXPECT_FALSE(parseScoreFile(c.bytes)) << c.what;
}

// The first pair of a file that starts with `first` and goes on with nine good pairs.
HighScoreEntry firstPair(const std::string& first) {
    std::string bytes = first;
    for (int i = 1; i < 10; ++i) bytes += ",\"n\"," + std::to_string(i);
    const auto table = parseScoreFile(bytes + "\r\n");
    EXPECT_TRUE(table) << first;
    return table ? table->entries[0] : HighScoreEntry{"<no table>", -999};
}

struct PairCase {
    std::string first;
    HighScoreEntry expected;
};

TEST(ScoreFileReader, NameFields) {
    const PairCase cases[] = {
        {"\"Last, First\",1", {"Last, First", 1}},
        {"\"  kept  \",1", {"  kept  ", 1}},
        {"\"\",1", {"", 1}},
        {"\"a\r\nb\nc\rd\",1", {"a\r\nb\nc\rd", 1}},  // line ends inside quotes are the name's
        {"\"n\0u\0l\",1"s, {"nul", 1}},
        {"  Speedy  ,1", {"Speedy", 1}},
        {"\t\tTabbed\t ,1", {"Tabbed\t", 1}},       // leading tabs go, trailing tabs stay
        {"Sp\needy,1", {"Speedy", 1}},              // an LF in a plain name is dropped
        {"ab\n\rcd,1", {"abcd", 1}},                // and so is a CR right after it
        {"\n  Lead,1", {"Lead", 1}},
        {"Two\r\n1", {"Two", 1}},                   // a plain name ends at a line end
        {"a\"b\",1", {"a\"b\"", 1}},                // quotes inside a plain name are bytes
        {",1", {"", 1}},                            // a field that begins with its separator
        {"\"ab\"  ,  1", {"ab", 1}},
    };
    for (const PairCase& c : cases) EXPECT_EQ(firstPair(c.first), c.expected) << c.first;
}

TEST(ScoreFileReader, ScoreFields) {
    const std::pair<std::string, float> cases[] = {
        {"715", 715},     {"abc", 0},        {"12abc", 12},    {"", 0},          {"+5", 5},
        {"-3", -3},       {"1.5", 1.5f},     {".5", 0.5f},     {"5.", 5},        {"1E3", 1000},
        {"2.5e-1", 0.25f}, {"1D2", 100},     {"1e", 1},        {"1E+", 1},       {"-", 0},
        {".", 0},         {"-0", 0},         {"\t\n7", 7},     {"12\n3", 12},    {"1\x00" "2"s, 12},
        {"1e999", FLT_MAX}, {"-1e999", -FLT_MAX}, {"1e-999", 0}, {"0.0000e99999", 0},
        {"99999999999999999999", 1e20f},  {"&H1F", 0},      {"\"9\"", 0},
    };
    for (const auto& [field, value] : cases) {
        const HighScoreEntry e = firstPair("\"x\"," + field);
        EXPECT_EQ(e.score, value) << "score field \"" << field << "\"";
        EXPECT_FALSE(std::signbit(e.score) && e.score == 0) << field;
    }
}

TEST(ScoreFileReader, WhatFollowsAFieldStartsTheNextOne) {
    // A blank ends a score: "12 34" gives 12, and 34 is the next field, a name.
    std::string bytes = "\"a\",12 34,5";
    for (int i = 2; i < 10; ++i) bytes += ",\"n\"," + std::to_string(i);
    auto t = parseScoreFile(bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entries[0], (HighScoreEntry{"a", 12}));
    EXPECT_EQ(t->entries[1], (HighScoreEntry{"34", 5}));

    // Bytes right after a closing quote are the score field.
    bytes = "\"a\"7";
    for (int i = 1; i < 10; ++i) bytes += ",\"n\"," + std::to_string(i);
    t = parseScoreFile(bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entries[0], (HighScoreEntry{"a", 7}));

    // A comma just before a line end: the line end begins an empty field of its own.
    bytes = "\"a\",1,\r\n2";
    for (int i = 2; i < 10; ++i) bytes += ",\"n\"," + std::to_string(i);
    t = parseScoreFile(bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entries[1], (HighScoreEntry{"", 2}));

    // The end of the input inside an open quote ends the 20th field normally.
    bytes = handWritten(",", "");
    bytes.erase(bytes.rfind(',') + 1);
    t = parseScoreFile(bytes + "\"unclosed");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entries[9].score, 0);
}

// Random and mutated files: the reader always ends, gives a table or nothing, and the table it
// gives is stored by the writer so that it reads back the same (a double quote in a plain name
// coming back as an apostrophe).
TEST(ScoreFileReader, FuzzedInputsNeverBreakTheReaderAndReadBackStable) {
    std::mt19937 random(20240611);
    const std::string alphabet = "\"\",,,\r\n \t\x1a\0" "0123456789.-+eEdD abc"s;
    const std::vector<std::string> seeds = {scoreFileBytes(resetTable()), scoreFileBytes(sampleTable()),
                                            handWritten("\r\n", "\r\n"), handWritten("  ,", "")};
    int tables = 0, failures = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        if (round % 4 == 0) {
            bytes.resize(random() % 300);
            for (char& c : bytes) c = random() % 3 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        } else {
            bytes = seeds[random() % seeds.size()];
            for (int edits = 1 + random() % 8; edits > 0 && !bytes.empty(); --edits) {
                const std::size_t at = random() % bytes.size();
                const char c = random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
                switch (random() % 3) {
                case 0: bytes[at] = c; break;
                case 1: bytes.insert(at, 1, c); break;
                default: bytes.erase(at, 1 + random() % 20); break;
                }
            }
        }
        const std::optional<HighScoreTable> table = parseScoreFile(bytes);
        if (!table) {
            ++failures;
            continue;
        }
        ++tables;
        const std::optional<HighScoreTable> again = parseScoreFile(scoreFileBytes(*table));
        ASSERT_TRUE(again) << "round " << round;
        for (int i = 0; i < 10; ++i) {
            std::string name = table->entries[i].name;
            for (char& c : name) c = c == '"' ? '\'' : c;
            ASSERT_EQ(again->entries[i].name, name) << "round " << round;
            ASSERT_EQ(platform::formatNumber(again->entries[i].score), platform::formatNumber(table->entries[i].score))
                << "round " << round;
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(tables, 1000);
    EXPECT_GT(failures, 1000);
}

}  // namespace
}  // namespace scores
