#include "core/ScheduleEntry.h"
#include "core/GlobalProperties.h"
#include "core/StoreFile.h"
#include "core/ScheduleStore.h"
#include "platform/Paths.h"
#include "support/TempHome.h"
#include "app/SharedState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Owner, group and other bits; Qt's "user" bits describe the running user instead.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077);
}

QString schedulesPath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/Chedules.plist");
}

TEST(StoreAtomicSave, CreatesPrivateFolderAndFile) {
    TempHome home;
    SharedState::resetAll();
    ASSERT_FALSE(QFileInfo::exists(platform::Paths::appDataFolder()));

    EXPECT_TRUE(core::save_chedulesdatabase());

    EXPECT_EQ(modeOf(platform::Paths::appDataFolder()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(modeOf(schedulesPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file that others could read before is private after the next save.
    QFile::setPermissions(schedulesPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_TRUE(core::save_chedulesdatabase());
    EXPECT_EQ(modeOf(schedulesPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(StoreAtomicSave, ReportsAFolderThatCannotBeMade) {
    TempHome home;
    SharedState::resetAll();
    // The application-data folder's place is taken by a regular file: nothing can be written below it,
    // whoever runs the test.
    writeFile(platform::Paths::appDataFolder(), "not a folder");
    auto entry = std::make_shared<ScheduleEntry>();
    entry->lockedapp = QStringLiteral("Calculator");
    GlobalProperties::ScheduleList.push_back(entry);

    EXPECT_FALSE(core::save_chedulesdatabase());
    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->lockedapp, QStringLiteral("Calculator"));
    EXPECT_EQ(readFile(platform::Paths::appDataFolder()), QByteArray("not a folder"));
}

// Runs in a child process whose file-size limit is 0, so every write fails as on a full disk; started
// only by the test below.
TEST(StoreAtomicSaveChild, DISABLED_SaveWithNoRoomForItsBytes) {
    auto entry = std::make_shared<ScheduleEntry>();
    entry->lockedapp = QStringLiteral("All Protected Apps");
    GlobalProperties::ScheduleList.push_back(entry);
    EXPECT_FALSE(core::save_chedulesdatabase());
    EXPECT_EQ(GlobalProperties::ScheduleList.size(), 1u);
}

TEST(StoreAtomicSave, FailedWriteLeavesTheOldFileWhole) {
    TempHome home;
    const QByteArray old = "CheduleEntries=0\nEntry0app=Calculator\nEntry0bundle=Calculator\n";
    writeFile(schedulesPath(), old);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" --gtest_also_run_disabled_tests "
                                "--gtest_filter=StoreAtomicSaveChild.*"),
                 QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();

    EXPECT_EQ(readFile(schedulesPath()), old);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(platform::Paths::appDataFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Chedules.plist")});
}

} // namespace
