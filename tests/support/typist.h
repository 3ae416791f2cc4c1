// A stand-in for the window that records its session: keys reach the machine when it fetches
// them, now and then, and the session is written down by the real recorder. Used by the
// recording tests of the platform and of the whole game.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/script/recording_backend.h"
#include "platform/script/script_writer.h"

namespace testsupport {

inline std::string wholeMillis(platform::Nanos t) { return std::to_string(t / platform::NanosPerMilli); }

// Stands in for the window: it fetches its events on every third call only, as the window does
// now and then, and each key then reaches the machine once its moment has come; it may close
// the window at a moment. It notes the tones, the outcomes and the end as the harness prints them.
class Typist : public platform::Backend {
public:
    struct Press {
        platform::Nanos at;
        std::string key;
    };

    // `blocks`: a wait for a key sleeps, as the window's does, until the next key's moment.
    Typist(std::vector<Press> presses, std::optional<platform::Nanos> closeAt = std::nullopt, bool blocks = false)
        : presses_(std::move(presses)), closeAt_(closeAt), blocks_(blocks) {}

    void keepPace(platform::Machine& machine) override {
        if (++calls_ % 3 != 0) return;
        while (next_ < presses_.size() && presses_[next_].at <= machine.now()) machine.keys().press(presses_[next_++].key);
        if (closeAt_ && *closeAt_ <= machine.now()) machine.close();
    }
    platform::Nanos idleUntil(platform::Machine& machine, platform::Nanos until) override {
        if (!blocks_) return machine.now();
        if (next_ < presses_.size()) until = std::min(until, presses_[next_].at);
        if (closeAt_) until = std::min(until, *closeAt_);
        return std::max(machine.now(), until);
    }
    void toneQueued(const platform::QueuedTone& tone) override {
        events += "tone " + wholeMillis(tone.queuedAt) + " " + std::to_string(tone.frequency) + " " + std::to_string(tone.steps) + "\n";
    }
    void fatalShown(platform::Machine& machine, std::string_view message) override {
        events += "fatal " + wholeMillis(machine.now()) + " " + std::string(message) + "\n";
    }
    void outcomeReported(platform::Machine&, std::string_view line) override { events += std::string(line) + "\n"; }
    void lineEditing(platform::Machine&, bool editing) override { editingChanges.push_back(editing); }
    int filesChanged(platform::Machine&) override {
        ++filesKept;
        return 0;
    }
    void programEnded(platform::Machine& machine, int status) override {
        events += "end " + wholeMillis(machine.now()) + " " + std::to_string(status) + "\n";
        endedAt = machine.now();
        visible = machine.screen().page(machine.screen().visiblePage());
    }

    std::string events;
    std::vector<bool> editingChanges;  // what lineEditing was told, in order
    int filesKept = 0;                 // how often filesChanged was called
    platform::Nanos endedAt = -1;
    platform::Page visible{};

private:
    std::vector<Press> presses_;
    std::size_t next_ = 0;
    std::optional<platform::Nanos> closeAt_;
    bool blocks_;
    int calls_ = 0;
};

// Runs `program` under the typist from `startOfDay`, recording to rec.script; it starts from
// `scoreFile` (the recording states it) and writes the state hash of every `checkEvery`th tick.
inline int recordSession(Typist& typist, platform::Nanos startOfDay, const std::function<void()>& program,
                         const std::optional<std::string>& scoreFile = std::nullopt, int checkEvery = 1) {
    platform::script::ScriptWriter writer("rec.script");
    writer.start(startOfDay, LULLAWAY_PROJECT_VERSION, &scoreFile);
    platform::script::RecordingBackend recorder(typist, writer, checkEvery);
    return platform::runProgram(recorder, startOfDay, program);
}

}  // namespace testsupport
