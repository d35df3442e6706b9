#include "platform/linux/ExecutableWatches.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {

std::string createFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/true\n");
    return QFile::encodeName(path).toStdString();
}

void openFile(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

TEST(ExecutableWatches, SeesOpensOfTheListedFilesOnly) {
    TempHome home;
    const std::string program = createFile(home.path() + "/program");
    const std::string link = QFile::encodeName(home.path() + "/link").toStdString();
    ASSERT_EQ(::link(program.c_str(), link.c_str()), 0);
    const std::string other = createFile(home.path() + "/other");
    ExecutableWatches watches;
    ASSERT_TRUE(watches.open());

    EXPECT_TRUE(watches.arm({{program, 0}, {link, 0}, {other, 1}}));
    EXPECT_FALSE(watches.arm({{program, 0}, {link, 0}, {other, 1}})); // nothing new to watch
    openFile(other);
    EXPECT_TRUE(watches.read().opened);
    EXPECT_FALSE(watches.read().opened);

    // Dropping one name of a file keeps the watch its other name shares; a file no longer listed is let go.
    watches.arm({{link, 0}});
    openFile(other);
    EXPECT_FALSE(watches.read().opened);
    openFile(program);
    EXPECT_TRUE(watches.read().opened);
}

TEST(ExecutableWatches, FollowsAReplacedFile) {
    TempHome home;
    const std::string program = createFile(home.path() + "/program");
    const std::string update = createFile(home.path() + "/update");
    ExecutableWatches watches;
    ASSERT_TRUE(watches.open());
    ASSERT_TRUE(watches.arm({{program, 0}}));

    ASSERT_EQ(std::rename(update.c_str(), program.c_str()), 0);
    const ExecutableWatches::Activity replaced = watches.read();
    EXPECT_TRUE(replaced.changed);
    EXPECT_FALSE(replaced.opened);
    EXPECT_TRUE(watches.arm({{program, 0}}));
    openFile(program);
    EXPECT_TRUE(watches.read().opened);

    watches.close();
    EXPECT_FALSE(watches.isOpen());
}

} // namespace
