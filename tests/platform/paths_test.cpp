#include "platform/Paths.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, FollowXdgFolders) {
    TempHome home;
    EXPECT_EQ(Paths::appDataFolder(), home.dataHome() + "/Sentrel");
    EXPECT_EQ(Paths::preferencesFolder(), home.configHome());
}

// Unset, empty and relative XDG values are all ignored in favour of the home folder.
TEST(Paths, FallBackToHomeWhenXdgIsUnusable) {
    TempHome home;
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/folder"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        if (value) {
            qputenv("XDG_DATA_HOME", value);
            qputenv("XDG_CONFIG_HOME", value);
        } else {
            qunsetenv("XDG_DATA_HOME");
            qunsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(Paths::appDataFolder(), home.path() + "/.local/share/Sentrel");
        EXPECT_EQ(Paths::preferencesFolder(), home.path() + "/.config");
    }
}

// The test program sits in the build tree's bin/ like the real one, so it finds the same share folder.
TEST(Paths, ResourcesBesideTheExecutable) {
    EXPECT_EQ(Paths::resourcesFolder(), QDir::cleanPath(SENTREL_SHARE_DIR));
}

// Made missing, and tightened when an earlier run or another program left it open to others.
TEST(Paths, TheStillsFolderIsTheUsersAlone) {
    TempHome home;
    const QString stills = home.dataHome() + "/Sentrel/Stills";
    EXPECT_EQ(Paths::stillsFolder(), stills);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

    ASSERT_TRUE(Paths::makeStillsFolder());
    EXPECT_TRUE(QFileInfo(stills).isDir());
    EXPECT_EQ(QFile::permissions(stills) & others, QFile::Permissions());

    ASSERT_TRUE(QFile::setPermissions(stills, ownerOnly | others));
    ASSERT_TRUE(Paths::makeStillsFolder());
    EXPECT_EQ(QFile::permissions(stills) & others, QFile::Permissions());

    // A file where the folder belongs is no folder.
    ASSERT_TRUE(QDir(stills).removeRecursively());
    QFile blocker(stills);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Paths::makeStillsFolder());
}
