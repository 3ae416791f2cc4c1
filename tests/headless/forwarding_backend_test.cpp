// Every hook of the backend reaches the backend behind each wrapper, with its arguments, and its
// answer comes back: the recorder and the harness's watched run add to hooks but drop none. A
// hook added to Backend gets a row here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/watched_backend.h"
#include "platform/machine/forwarding_backend.h"
#include "platform/machine/machine.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"
#include "support/test_support.h"

namespace {

using platform::Backend;
using platform::Machine;
using platform::Nanos;
using platform::QueuedTone;

// Writes down each hook that reaches it, with its arguments.
class Inner final : public Backend {
public:
    // Entries stay in order of arrival, and the test compares the whole list, so a hook that
    // arrives twice or as another hook fails just as a dropped one does.
    std::vector<std::string> calls;

    void keepPace(Machine&) override { calls.push_back("keepPace"); }
    // The answer differs from the argument on purpose: asked for 500 it gives 493, so a wrapper
    // that handed back its own `until` would not match.
    Nanos idleUntil(Machine&, Nanos until) override {
        calls.push_back("idleUntil " + std::to_string(until));
        return until - 7;
    }
    void toneQueued(const QueuedTone& tone) override { calls.push_back("toneQueued " + std::to_string(tone.frequency)); }
    void fatalShown(Machine&, std::string_view message) override { calls.push_back("fatalShown " + std::string(message)); }
    void programEnded(Machine&, int status) override { calls.push_back("programEnded " + std::to_string(status)); }
    void lineEditing(Machine&, bool editing) override { calls.push_back(editing ? "lineEditing on" : "lineEditing off"); }
    int filesChanged(Machine&) override {
        calls.push_back("filesChanged");
        return 28;
    }
    // The cast keeps decimals out of the text: a score of 412 is written "playTicked 412", as the
    // table spells it.
    void playTicked(Machine&, const platform::PlayState& state) override {
        calls.push_back("playTicked " + std::to_string(static_cast<int>(state.score)));
    }
    void outcomeReported(Machine&, std::string_view line) override { calls.push_back("outcomeReported " + std::string(line)); }
    void menuEntered(Machine&) override { calls.push_back("menuEntered"); }
};

// Stands in where the watched run needs a watcher; it does nothing, so what the test sees comes
// from the inner backend alone.
class Unwatched final : public platform::headless::RunWatcher {
    void reached(const Machine&) override {}
    void toneQueued(const QueuedTone&) override {}
    void ended(const Machine&, Nanos) override {}
};

// `call` turns each answer into text so that one comparison serves hooks of different return
// types; a hook that returns nothing gives an empty string.
struct Hook {
    const char* name;
    std::function<std::string(Backend&, Machine&)> call;  // what the hook answers, if anything
    std::string reached;                                   // what the inner backend was asked
    std::string answer;
};

// The texts in `reached` must match, letter for letter, what Inner writes for the arguments used
// in the same row.
const Hook hooks[] = {
    {"keepPace", [](Backend& b, Machine& m) { b.keepPace(m); return std::string(); }, "keepPace", ""},
    {"idleUntil", [](Backend& b, Machine& m) { return std::to_string(b.idleUntil(m, 500)); }, "idleUntil 500", "493"},
    {"toneQueued", [](Backend& b, Machine&) { b.toneQueued({440, 3, 0, 0}); return std::string(); }, "toneQueued 440", ""},
    {"fatalShown", [](Backend& b, Machine& m) { b.fatalShown(m, "Disk full"); return std::string(); }, "fatalShown Disk full", ""},
    {"programEnded", [](Backend& b, Machine& m) { b.programEnded(m, 3); return std::string(); }, "programEnded 3", ""},
    {"lineEditing", [](Backend& b, Machine& m) { b.lineEditing(m, true); return std::string(); }, "lineEditing on", ""},
    {"filesChanged", [](Backend& b, Machine& m) { return std::to_string(b.filesChanged(m)); }, "filesChanged", "28"},
    {"playTicked", [](Backend& b, Machine& m) { b.playTicked(m, {.score = 412}); return std::string(); }, "playTicked 412", ""},
    {"outcomeReported", [](Backend& b, Machine& m) { b.outcomeReported(m, "level 3 412"); return std::string(); },
     "outcomeReported level 3 412", ""},
    {"menuEntered", [](Backend& b, Machine& m) { b.menuEntered(m); return std::string(); }, "menuEntered", ""},
};

// A maker rather than a finished backend, because each row wraps a new Inner; that Inner has to
// outlive what `make` returns.
struct Wrapper {
    const char* name;
    std::function<std::unique_ptr<Backend>(Backend& inner)> make;
};

TEST(ForwardingBackend, EveryHookReachesTheInnerBackendThroughEveryWrapper) {
    testsupport::ScopedWorkDir dir;
    platform::script::ScriptWriter writer("session.txt");
    // Started once, before any recorder is made; the recorders of all rows share this writer.
    writer.start(0, "1.0", nullptr);
    Unwatched watcher;
    // The makers capture the writer and the watcher by reference, so both are declared before this
    // table.
    const Wrapper wrappers[] = {
        {"the base", [](Backend& inner) { return std::make_unique<platform::ForwardingBackend>(inner); }},
        {"the recorder", [&](Backend& inner) { return std::make_unique<platform::script::RecordingBackend>(inner, writer); }},
        {"the watched run",
         [&](Backend& inner) { return std::make_unique<platform::headless::WatchedBackend>(inner, watcher, 1000); }},
    };
    for (const Wrapper& wrapper : wrappers) {
        for (const Hook& hook : hooks) {
            SCOPED_TRACE(std::string(wrapper.name) + ", " + hook.name);
            // A new Inner for each pair starts with an empty list. Inner, wrapper and machine are
            // declared in the order they depend on each other and so are destroyed in reverse.
            Inner inner;
            const std::unique_ptr<Backend> outer = wrapper.make(inner);
            Machine machine(*outer, 0);
            // The hook is called on the wrapper directly; the machine is only its argument.
            EXPECT_EQ(hook.call(*outer, machine), hook.answer);
            // Exactly one entry is allowed, so a call made while the machine was being constructed
            // would show here too.
            EXPECT_EQ(inner.calls, std::vector<std::string>{hook.reached});
        }
    }
}

}  // namespace
