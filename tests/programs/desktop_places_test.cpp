// Where lullaway --desktop keeps its files: the score folder from XDG_DATA_HOME, the pictures
// folder as xdg-user-dir answers it from user-dirs.dirs, and the making of missing folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "programs/desktop_places.h"
#include "support/test_support.h"

namespace {

// Tests the choice of folders apart from the making of them. The choosing functions get an
// Environment built here with home alone, to which a test adds the variables it is about, so the
// machine's own settings play no part. The making of folders runs in a scoped work folder. The
// last test joins both through the process's real environment, which it saves first and puts back
// at the end.
programs::Environment homeOnly() {
    programs::Environment env;
    env.home = "/home/ann";
    return env;
}

TEST(DesktopPlaces, ScoreFolderAndUserDirsFileFollowTheXdgVariables) {
    struct Case {
        std::optional<std::string> value;  // XDG_DATA_HOME and XDG_CONFIG_HOME alike
        std::string scores, userDirs;
    };
    // Unset, empty and relative values all fall back to the folder under home. Trailing slashes
    // are dropped before the name is added: /srv/ann// gives /srv/ann/lullaway. The score folder
    // carries the program's name, while user-dirs.dirs lies directly in the configuration folder.
    const Case cases[] = {
        {std::nullopt, "/home/ann/.local/share/lullaway", "/home/ann/.config/user-dirs.dirs"},
        {"", "/home/ann/.local/share/lullaway", "/home/ann/.config/user-dirs.dirs"},
        {"relative/data", "/home/ann/.local/share/lullaway", "/home/ann/.config/user-dirs.dirs"},  // not valid
        {"/srv/ann", "/srv/ann/lullaway", "/srv/ann/user-dirs.dirs"},
        {"/srv/ann//", "/srv/ann/lullaway", "/srv/ann/user-dirs.dirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        programs::Environment env = homeOnly();
        env.dataHome = c.value;
        env.configHome = c.value;
        EXPECT_EQ(programs::scoreFolder(env), c.scores);
        EXPECT_EQ(programs::userDirsFile(env), c.userDirs);
    }
}

TEST(DesktopPlaces, PicturesFolderIsWhatXdgUserDirAnswers) {
    struct Case {
        const char* userDirs;
        const char* picturesVariable;  // XDG_PICTURES_DIR in the environment, or null
        const char* folder;
    };
    // The file's text is passed in, so no row needs a real file. $HOME is expanded only as a whole
    // name at the front: $HOMEPAGE/x must not turn into home followed by PAGE/x. A value that is
    // ignored leaves the answer at home, not at an error.
    const Case cases[] = {
        {"", nullptr, "/home/ann"},  // no file: home
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr, "/home/ann/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n",
         nullptr, "/home/ann/Bilder"},
        {"XDG_PICTURES_DIR=\"/media/photos/\"", nullptr, "/media/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr, "/home/ann"},  // what a removed folder is reset to
        {"XDG_PICTURES_DIR=\"$HOME\"\n", nullptr, "/home/ann"},
        {"  XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", nullptr, "/home/ann/My \"Shots\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", nullptr, "/home/ann/b"},  // the last counts
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", nullptr, "/home/ann"},
        // Values that would need more of the shell are ignored, as is a relative path.
        {"XDG_PICTURES_DIR=\"Pictures\"\n", nullptr, "/home/ann"},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", nullptr, "/home/ann"},
        {"XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", nullptr, "/home/ann"},
        {"XDG_PICTURES_DIR=\"$HOME/$USER\"\n", nullptr, "/home/ann"},
        {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr, "/home/ann"},
        // The environment's value counts unless the file sets its own.
        {"", "/data/pictures", "/data/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/data/pictures", "/home/ann/Pictures"},
        {"", "relative", "/home/ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs);
        programs::Environment env = homeOnly();
        // A null leaves the optional unset, which is not the same as setting it to an empty
        // string.
        if (c.picturesVariable != nullptr) env.picturesDir = c.picturesVariable;
        EXPECT_EQ(programs::picturesFolder(env, c.userDirs), c.folder);
    }
}

mode_t modeOf(const std::string& path) {
    // Zeroed first, so a failed stat returns mode 0, which is no folder and has no permissions.
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST(DesktopPlaces, MakesMissingFoldersPrivatelyAndRefusesAFileInTheWay) {
    testsupport::ScopedWorkDir dir;
    std::string error;
    ASSERT_TRUE(programs::makeFolders(dir.path() + "/data/deep/lullaway", 0700, error)) << error;
    EXPECT_TRUE(S_ISDIR(modeOf(dir.path() + "/data/deep/lullaway")));
    // The mask strips the file type. The parents made on the way must be as private as the last
    // folder, so the topmost is checked too.
    EXPECT_EQ(modeOf(dir.path() + "/data") & 0777, 0700u);
    EXPECT_EQ(modeOf(dir.path() + "/data/deep/lullaway") & 0777, 0700u);
    // An existing folder is kept as it is.
    ::chmod((dir.path() + "/data").c_str(), 0755);
    // 0700 is asked for again, but the folder was just set to 0755: success with the mode
    // unchanged shows that existing folders are not tightened.
    ASSERT_TRUE(programs::makeFolders(dir.path() + "/data", 0700, error)) << error;
    EXPECT_EQ(modeOf(dir.path() + "/data") & 0777, 0755u);

    testsupport::writeFile("plain", "x");
    EXPECT_FALSE(programs::makeFolders(dir.path() + "/plain", 0700, error));
    EXPECT_EQ(error, dir.path() + "/plain is not a folder");
    // The file now stands in the middle of the path, and the error names it rather than the folder
    // that was asked for.
    EXPECT_FALSE(programs::makeFolders(dir.path() + "/plain/lullaway", 0700, error));
    EXPECT_EQ(error, dir.path() + "/plain is not a folder");
}

TEST(DesktopPlaces, FindDesktopPlacesMakesTheScoreFolderFromTheEnvironment) {
    testsupport::ScopedWorkDir dir;
    // The value is copied because a later setenv may invalidate the pointer from getenv. The
    // optional keeps unset apart from empty, so both can be restored exactly.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return std::pair<const char*, std::optional<std::string>>{name, value ? std::optional<std::string>(value) : std::nullopt};
    };
    // Has to come before the first setenv, or the test's own values would be saved.
    const auto saved = {keep("HOME"), keep("XDG_DATA_HOME"), keep("XDG_CONFIG_HOME"), keep("XDG_PICTURES_DIR")};
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_PICTURES_DIR");
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/conf").c_str(), 1);
    ::mkdir("conf", 0700);
    // Written by a relative path but found through the absolute one in XDG_CONFIG_HOME, so the
    // scoped folder must be the current one.
    testsupport::writeFile("conf/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");

    std::string error;
    const std::optional<programs::DesktopPlaces> places = programs::findDesktopPlaces(error);
    ASSERT_TRUE(places) << error;
    EXPECT_EQ(places->scoreFolder, dir.path() + "/.local/share/lullaway");
    // The folder has to exist on return; for the pictures folder just the path is compared.
    EXPECT_TRUE(S_ISDIR(modeOf(places->scoreFolder)));
    EXPECT_EQ(places->picturesFolder, dir.path() + "/Shots");

    // A file where the data folder should be: a clear reason, and nothing made.
    testsupport::writeFile("blocked", "");
    ::setenv("XDG_DATA_HOME", (dir.path() + "/blocked").c_str(), 1);
    EXPECT_FALSE(programs::findDesktopPlaces(error));
    // The blocking file is named as in the test above, behind words that say what the folder was
    // for.
    EXPECT_EQ(error, "no folder for the score file: " + dir.path() + "/blocked is not a folder");

    // Variables that were unset are removed again, not left empty, so later tests in this process
    // see the environment they would have had.
    for (const auto& [name, value] : saved) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
}

}  // namespace
