#include "corpus_styles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/script/key_names.h"
#include "platform/script/score_table_text.h"
#include "platform/script/script_writer.h"

namespace corpus {

namespace {

using Ms = std::int64_t;

// SplitMix64: small, and the same on every machine.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From `low` to `high`, both included.
    Ms between(Ms low, Ms high) { return low + static_cast<Ms>(next() % static_cast<std::uint64_t>(high - low + 1)); }
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) { return items[next() % N]; }

private:
    std::uint64_t state_;
};

// Keys at moments in milliseconds, each at or after the one before, written as the recorder does.
// Two draws never stand in one call's arguments, whose order the compilers choose differently.
class Keys {
public:
    void at(Ms moment, std::string_view name) {
        if (moment < cursor_) moment = cursor_;
        if (moment > cursor_) text_ += "wait " + std::to_string(moment - cursor_) + "\n";
        cursor_ = moment;
        text_ += "key " + std::string(name) + "\n";
    }
    void typed(Ms from, Ms gap, std::string_view characters) {
        for (char c : characters) {
            from = std::max(from, cursor_) + gap;
            at(from, *platform::script::nameForKey(std::string(1, c)));
        }
    }
    Ms cursor() const { return cursor_; }
    std::string finish(Ms last) {
        if (last > cursor_) text_ += "wait " + std::to_string(last - cursor_) + "\n";
        return text_;
    }

private:
    std::string text_;
    Ms cursor_ = 0;
};

constexpr std::array<const char*, 4> Arrows{"up", "down", "left", "right"};
constexpr std::array<const char*, 12> Editing{"backspace", "left", "right", "home", "end", "del", "ins",
                                               "esc",       "tab",  "code:130", "code:1", "scan:72"};

std::string randomName(Draw& draw) {
    std::string name;
    const int length = static_cast<int>(draw.between(0, 9));
    for (int i = 0; i < length; ++i) name += static_cast<char>(draw.between(33, 126));
    return name;
}

// The table a recording starts from: none, one every score beats (the last place holds -1),
// one no score of a level or two beats, or one edited by hand.
std::optional<std::string> startingTable(Draw& draw) {
    const int kind = static_cast<int>(draw.next() % 20);
    if (kind < 3) return std::nullopt;
    if (kind < 14) return "\"Bo\",30,\"Cy\",20,\"Di\",10,\"Ed\",9,\"Fay\",8,\"Gus\",7,\"Hal\",6,\"Ivy\",5,\"Jo\",4,\"Kim\",-1\r\n";
    if (kind < 17)
        return "\"A\",50000,\"B\",40000,\"C\",30000,\"D\",20000,\"E\",10000,\"F\",9000,\"G\",8000,\"H\",7000,"
               "\"I\",6000,\"J\",5000\r\n";
    // Plain names, empty fields, an exponent, negative scores, and bytes after the Ctrl-Z.
    static constexpr char edited[] = "Plain name, 12\r\n\"q\x82\",1e2,,,  x  ,-7,\"z\",3,a,1,b,-2,c,3,d,4,e,5,f,0\x1a tail";
    return std::string(edited, sizeof edited - 1);
}

// A game's start from the title screen and its first level's Space.
Ms startGame(Keys& keys, Draw& draw, Ms from) {
    keys.at(from + draw.between(2600, 4000), "space");
    keys.at(keys.cursor() + draw.between(1200, 2500), "space");
    return keys.cursor();
}

// `count` arrows spread over about `span` milliseconds from `from`.
// Keys typed while the time-out plays wait in the keyboard buffer for the name's question, which
// comes some 20 s after the level's Space: the recording runs on past it, and at times on to
// leaving from the title screen.
Ms afterTheName(Keys& keys, Draw& draw, Ms play) {
    const Ms asked = std::max(keys.cursor(), play + 22000);
    if (draw.chance(20)) {
        keys.at(asked + draw.between(3000, 5000), "esc");
        return keys.cursor() + 12000;
    }
    return asked + draw.between(0, 3000);
}

void arrows(Keys& keys, Draw& draw, Ms from, Ms span, int count) {
    Ms at = from;
    for (int i = 0; i < count; ++i) {
        at += draw.between(0, 2 * span / std::max(count, 1));
        keys.at(at, draw.pick(Arrows));
    }
}

}  // namespace

const char* styleName(int style) {
    constexpr std::array<const char*, StyleCount> names{"careless", "timing out", "quitting", "pausing",
                                                        "editing a name", "board and erase", "hammering"};
    return names[static_cast<std::size_t>(style) % names.size()];
}

std::string generatedRecording(std::uint64_t number, const std::string& version) {
    Draw draw(number);
    const int style = static_cast<int>(number % StyleCount);
    // Times of day all round the clock, some just before midnight.
    const platform::Nanos hundredths = draw.chance(10) ? 8'639'000 + draw.between(0, 999) : draw.between(0, 8'639'999);
    std::string text = "# corpus recording " + std::to_string(number) + ": " + styleName(style) + "\n";
    text += "version " + version + "\nclock " + platform::script::timeOfDayText(hundredths * 10'000'000) + "\n";
    text += "scores " + platform::script::scoreTableText(startingTable(draw)) + "\n";

    Keys keys;
    Ms end = 0;
    switch (style) {
        case 0: {  // careless: arrows at random, the time runs out, a name is typed
            const Ms play = startGame(keys, draw, 0);
            arrows(keys, draw, play, 8000, static_cast<int>(draw.between(3, 30)));
            {  // drawn in this order, the same with every compiler
                const Ms from = play + draw.between(9000, 14000);
                const Ms gap = draw.between(30, 200);
                keys.typed(from, gap, randomName(draw));
            }
            keys.at(keys.cursor() + draw.between(50, 400), "enter");
            end = afterTheName(keys, draw, play);
            break;
        }
        case 1: {  // timing out without a key, then a name
            const Ms play = startGame(keys, draw, 0);
            {  // drawn in this order, the same with every compiler
                const Ms from = play + draw.between(6000, 12000);
                const Ms gap = draw.between(20, 300);
                keys.typed(from, gap, randomName(draw));
            }
            keys.at(keys.cursor() + 100, "enter");
            end = afterTheName(keys, draw, play);
            break;
        }
        case 2: {  // quitting: a question declined, then one taken, then perhaps a second game quit at once
            const Ms play = startGame(keys, draw, 0);
            arrows(keys, draw, play, 1500, static_cast<int>(draw.between(0, 6)));
            keys.at(keys.cursor() + draw.between(100, 2000), "esc");
            {
                const Ms at = keys.cursor() + draw.between(100, 900);
                keys.at(at, draw.chance(50) ? "n" : "space");
            }
            keys.at(keys.cursor() + draw.between(100, 1500), "esc");
            {
                const Ms at = keys.cursor() + draw.between(100, 900);
                keys.at(at, draw.chance(50) ? "y" : "Y");
            }
            if (draw.chance(50)) {
                startGame(keys, draw, keys.cursor());
                keys.at(keys.cursor() + draw.between(60, 3000), "esc");
                keys.at(keys.cursor() + draw.between(60, 900), "y");
            }
            end = keys.cursor() + draw.between(200, 3000);
            break;
        }
        case 3: {  // pausing with F1, any key going on, arrows between
            const Ms play = startGame(keys, draw, 0);
            for (int i = static_cast<int>(draw.between(1, 4)); i > 0; --i) {
                keys.at(keys.cursor() + draw.between(100, 1500), "f1");
                {
                    const Ms at = keys.cursor() + draw.between(100, 5000);
                    keys.at(at, draw.pick(Arrows));
                }
                {
                    const Ms at = keys.cursor() + draw.between(50, 600);
                    keys.at(at, draw.pick(Arrows));
                }
            }
            {  // drawn in this order, the same with every compiler
                const Ms from = std::max(keys.cursor(), play) + draw.between(6000, 9000);
                const Ms gap = 80;
                keys.typed(from, gap, randomName(draw));
            }
            keys.at(keys.cursor() + 100, "enter");
            end = afterTheName(keys, draw, play);
            break;
        }
        case 4: {  // a name typed and edited with every editing key, once its question is there
            const Ms play = startGame(keys, draw, 0);
            Ms at = play + draw.between(11000, 14000);
            for (int i = static_cast<int>(draw.between(4, 14)); i > 0; --i) {
                at += draw.between(40, 400);
                if (draw.chance(40)) keys.at(at, draw.pick(Editing));
                else keys.at(at, *platform::script::nameForKey(std::string(1, static_cast<char>(draw.between(33, 126)))));
            }
            keys.at(at + 200, "enter");
            end = afterTheName(keys, draw, play);
            break;
        }
        case 5: {  // the board, the erase dialog answered either way, then a short game
            keys.at(draw.between(2600, 4000), "enter");
            keys.at(keys.cursor() + draw.between(300, 2000), "esc");
            keys.at(keys.cursor() + draw.between(2600, 4000), "f10");
            {
                const Ms at = keys.cursor() + draw.between(300, 1500);
                keys.at(at, draw.chance(50) ? "y" : "n");
            }
            const Ms play = startGame(keys, draw, keys.cursor());
            keys.at(play + draw.between(100, 3000), "esc");
            keys.at(keys.cursor() + draw.between(100, 700), "y");
            if (draw.chance(40)) keys.at(keys.cursor() + draw.between(2600, 4000), "esc");  // leave: the exit sequence
            end = keys.cursor() + draw.between(500, 2000);
            break;
        }
        default: {  // hammering: bursts that overfill the keyboard buffer
            const Ms play = startGame(keys, draw, 0);
            for (int burst = static_cast<int>(draw.between(1, 4)); burst > 0; --burst) {
                const Ms at = keys.cursor() + draw.between(200, 2500);
                for (int i = 0; i < 20; ++i) keys.at(at, draw.pick(Arrows));
            }
            {  // drawn in this order, the same with every compiler
                const Ms from = std::max(keys.cursor(), play) + draw.between(5000, 9000);
                const Ms gap = 1;
                keys.typed(from, gap, randomName(draw));
            }
            keys.at(keys.cursor(), "enter");
            end = afterTheName(keys, draw, play);
            break;
        }
    }
    return text + keys.finish(end) + "end\n";
}

}  // namespace corpus
