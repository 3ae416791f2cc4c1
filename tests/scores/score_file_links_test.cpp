// A score file that is a symbolic link: followed only where the system's protected_symlinks
// rule would let the kernel follow it (the link is the player's, or its directory is not a
// sticky one that anyone may write, or the directory's owner made the link); otherwise the read,
// the entry and the erase all stop with "Path/File access error" and nothing is written. A
// dangling link makes the file it names and stays a link. A rewrite keeps the old file's owner
// and group. Links of another user need root to make them: those cases run only as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/headless/replay.h"
#include "scores/score_file.h"
#include "support/test_support.h"
#include "support/unprivileged.h"

namespace scores {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

HighScoreTable someTable() {
    HighScoreTable t = resetTable();
    t.entries[0] = {"Alice", 980};
    return t;
}

struct Outcome {
    std::optional<int> status;
    std::string events, err;
};

Outcome onMachine(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    const auto result = platform::headless::replay("wait 3000\nkey space\nwait 500\n", body);
    return {result.programStatus, result.events, ::testing::internal::GetCapturedStderr()};
}

TEST(ScoreFileLinks, FollowedOnlyWhereTheSystemWouldFollowThem) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot;
        mode_t directoryMode;  // of the directory that holds the link
        uid_t linkOwner;       // lchown'ed to this when root; -1 leaves it the player's
        uid_t directoryOwner;
        bool followed;
    };
    const uid_t other = testsupport::Nobody, keep = static_cast<uid_t>(-1);
    const Case cases[] = {
        {"the player's own link", false, 0755, keep, keep, true},
        {"the player's own link in a sticky directory anyone may write", false, 01777, keep, keep, true},
        {"another user's link in a sticky directory anyone may write", true, 01777, other, keep, false},
        {"another user's link in a sticky directory of that user", true, 01777, other, other, true},
        {"another user's link in a directory that is not sticky", true, 0777, other, keep, true},
        {"another user's link in a sticky directory only its owner may write", true, 01755, other, keep, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            std::cout << "skipped, only root can give a link to another user: " << c.what << "\n";
            continue;
        }
        testsupport::ScopedWorkDir dir;
        fs::create_directory("mine");
        writeFile("mine/scores", scoreFileBytes(resetTable()));
        fs::create_directory("shared");
        fs::create_symlink(fs::absolute("mine/scores"), "shared/lullaway.scr");
        if (c.linkOwner != keep) {
            ASSERT_EQ(::lchown("shared/lullaway.scr", c.linkOwner, c.linkOwner), 0);
        }
        if (c.directoryOwner != keep) {
            ASSERT_EQ(::chown("shared", c.directoryOwner, c.directoryOwner), 0);
        }
        ::chmod("shared", c.directoryMode);
        fs::current_path("shared");

        const Outcome read = onMachine([] { readScoreFile(); });
        const Outcome erase = onMachine([] { writeScoreFile(someTable()); });
        const Outcome entry = onMachine([] {
            updateScoreFile([](const HighScoreTable&) -> std::optional<HighScoreTable> { return someTable(); });
        });
        fs::current_path("..");
        EXPECT_TRUE(fs::is_symlink("shared/lullaway.scr"));
        if (c.followed) {
            EXPECT_EQ(read.status, 0) << read.events;
            EXPECT_EQ(erase.status, 0) << erase.events;
            EXPECT_EQ(readFile("mine/scores"), scoreFileBytes(someTable()));
        } else {
            for (const Outcome* r : {&read, &erase, &entry}) {
                EXPECT_EQ(r->status, 1);
                EXPECT_NE(r->events.find("fatal "), std::string::npos);
                EXPECT_NE(r->events.find(" Path/File access error\n"), std::string::npos) << r->events;
                EXPECT_NE(r->err.find("lullaway: lullaway.scr: a link that another user made in a shared directory; "
                                      "not followed\n"),
                          std::string::npos)
                    << r->err;
            }
            EXPECT_EQ(readFile("mine/scores"), scoreFileBytes(resetTable()));  // nothing written
            EXPECT_EQ(std::distance(fs::directory_iterator("mine"), fs::directory_iterator()), 1);
        }
    }
}

TEST(ScoreFileLinks, ADanglingLinkReadsAsTheResetTableAndTheFirstRewriteMakesItsFile) {
    testsupport::ScopedWorkDir dir;
    fs::create_directory("kept");
    fs::create_symlink("kept/scores", "lullaway.scr");
    HighScoreTable table;
    EXPECT_EQ(onMachine([&] { table = readScoreFile(); }).status, 0);
    EXPECT_EQ(table, resetTable());
    EXPECT_FALSE(fs::exists("kept/scores"));  // reading makes nothing

    EXPECT_EQ(onMachine([] { writeScoreFile(someTable()); }).status, 0);
    EXPECT_TRUE(fs::is_symlink("lullaway.scr"));
    EXPECT_EQ(readFile("kept/scores"), scoreFileBytes(someTable()));
}

TEST(ScoreFileOwner, ARewriteByRootKeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give the new file to another user";
    testsupport::ScopedWorkDir dir;
    writeFile("lullaway.scr", scoreFileBytes(resetTable()));
    ASSERT_EQ(::chown("lullaway.scr", testsupport::Nobody, testsupport::Nobody), 0);
    ::chmod("lullaway.scr", 0640);
    EXPECT_EQ(onMachine([] { writeScoreFile(someTable()); }).status, 0);
    struct stat info {};
    ASSERT_EQ(::stat("lullaway.scr", &info), 0);
    EXPECT_EQ(info.st_uid, testsupport::Nobody);
    EXPECT_EQ(info.st_gid, testsupport::Nobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile("lullaway.scr"), scoreFileBytes(someTable()));
}

}  // namespace
}  // namespace scores
