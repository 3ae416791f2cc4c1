// Making a rewrite last: every rewrite of the score file asks the backend to keep the files once
// the new bytes are in place (the browser copies them into its storage then), and a failure to
// keep them stops the program with the fatal report, like any other failed write.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/machine/machine.h"
#include "scores/score_file.h"
#include "support/test_support.h"

namespace scores {
namespace {

// The headless backend, noting the score file as it is each time the files are to be kept.
class KeepingBackend : public platform::headless::HeadlessBackend {
public:
    KeepingBackend(const platform::script::Script& script, platform::headless::ReplayResult& result, int error)
        : HeadlessBackend(script, result), error_(error) {}

    int filesChanged(platform::Machine&) override {
        kept.push_back(testsupport::readFile(ScoreFileName));
        return error_;
    }

    std::vector<std::string> kept;

private:
    int error_;
};

struct Rewrites {
    std::vector<std::string> kept;
    platform::headless::ReplayResult result;
};

Rewrites rewriteTwice(int error) {
    const testsupport::ScopedWorkDir dir;
    const platform::script::Script script = platform::script::parseScript("wait 3000\nkey space\nwait 500\n");
    Rewrites run;
    KeepingBackend backend(script, run.result, error);
    HighScoreTable first = resetTable();
    first.entries[0] = {"Alice", 980};
    ::testing::internal::CaptureStderr();
    try {
        platform::runProgram(backend, 0, [&] {
            writeScoreFile(first);
            writeScoreFile(resetTable());
        });
    } catch (const platform::headless::ScriptFinished&) {
    }
    ::testing::internal::GetCapturedStderr();
    run.kept = backend.kept;
    return run;
}

TEST(PersistFiles, EachRewriteIsKeptOnceItsBytesAreInPlace) {
    const Rewrites run = rewriteTwice(0);
    HighScoreTable first = resetTable();
    first.entries[0] = {"Alice", 980};
    ASSERT_EQ(run.kept.size(), 2u);
    EXPECT_EQ(run.kept[0], scoreFileBytes(first));
    EXPECT_EQ(run.kept[1], scoreFileBytes(resetTable()));
    EXPECT_EQ(run.result.programStatus, 0);
}

TEST(PersistFiles, StorageThatCannotKeepTheFileStopsWithTheReport) {
    const Rewrites run = rewriteTwice(ENOSPC);
    ASSERT_EQ(run.kept.size(), 1u);  // the second rewrite never happens
    EXPECT_EQ(run.result.events.rfind("fatal ", 0), 0u) << run.result.events;
    EXPECT_NE(run.result.events.find(" Disk full\n"), std::string::npos) << run.result.events;
    EXPECT_EQ(run.result.programStatus, 1);
}

}  // namespace
}  // namespace scores
