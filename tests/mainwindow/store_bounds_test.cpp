#include "store_fixture.h"

#include "core/StoreFile.h"
#include "core/DataStore.h"
#include "core/LogStore.h"
#include "core/ScheduleStore.h"
#include "core/SettingsStore.h"
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

struct Store {
    const char* label;
    std::function<QString()> path;
    qint64 cap;
    std::function<void()> load;
};

// Something at a store's place that must never be read whole, or read at all.
struct Hostile {
    const char* label;
    std::function<bool(const QString& path, qint64 cap)> make;
};

const Store kStores[] = {
    {"settings", [] { return platform::Paths::appDataFolder() + "/com.varnok.Sentrel.plist"; },
     StoreFile::kSmallStoreCap,
     [] {
         GlobalMethodes::Load_Prefs();
     }},
    {"data", [] { return platform::Paths::preferencesFolder() + "/musicf72.plist"; }, StoreFile::kSmallStoreCap,
     [] {
         GlobalMethodes::Load_Data();
     }},
    {"log", [] { return platform::Paths::appDataFolder() + "/SentrelDatabase.plist"; }, StoreFile::kLargeStoreCap,
     [] {
         GlobalMethodes::load_logdatabase();
         openLogPage();
     }},
    {"schedules", [] { return platform::Paths::appDataFolder() + "/Chedules.plist"; }, StoreFile::kLargeStoreCap,
     [] {
         GlobalMethodes::load_chedulesdatabase();
     }},
};

bool makeFile(const QString& path, qint64 size, QFileDevice::Permissions permissions) {
    QFile file(path);
    // Sparse, so that even the 64 MiB cap costs no disk.
    return file.open(QIODevice::WriteOnly) && file.resize(size) && file.setPermissions(permissions);
}

std::vector<Hostile> hostiles() {
    std::vector<Hostile> kinds = {
        {"a folder",
         [](const QString& path, qint64) {
             return QDir().mkdir(path);
         }},
        {"a link to /dev/zero",
         [](const QString& path, qint64) {
             return QFile::link("/dev/zero", path);
         }},
        {"a pipe",
         [](const QString& path, qint64) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         }},
        {"one byte over the cap",
         [](const QString& path, qint64 cap) {
             return makeFile(path, cap + 1, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }},
    };
    if (::geteuid() != 0) { // root reads any file
        kinds.push_back({"unreadable", [](const QString& path, qint64) {
                             return makeFile(path, 10, {});
                         }});
    }
    return kinds;
}

using StoreBounds = StoreTest;

TEST_F(StoreBounds, HostileFilesAreKeptAsideUnread) {
    for (const Store& store : kStores) {
        for (const Hostile& hostile : hostiles()) {
            const std::string label = std::string(store.label) + ", " + hostile.label;
            const QString path = store.path();
            QDir(platform::Paths::appDataFolder()).removeRecursively();
            QDir(platform::Paths::preferencesFolder()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(hostile.make(path, store.cap)) << label;
            FirstRun::requested = false;

            store.load();

            const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                          .entryList({QFileInfo(path).fileName() + ".damaged-*"},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden);
            ASSERT_EQ(aside.size(), 1) << label;
            EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << label;
            const QStringList messages = takeMessages();
            ASSERT_EQ(messages.size(), 1) << label;
            EXPECT_TRUE(messages.first().contains(aside.first())) << label;
            EXPECT_EQ(FirstRun::requested, QByteArray(store.label) == "data") << label;
        }
    }
}

TEST(StoreFileRead, ReadsUpToTheCapAndNoFurther) {
    TempHome home;
    const QString path = home.path() + "/store";
    QByteArray bytes;
    EXPECT_EQ(StoreFile::read(path, 10, bytes), StoreFile::ReadResult::Missing);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.flush();
    EXPECT_EQ(StoreFile::read(path, 10, bytes), StoreFile::ReadResult::Read);
    EXPECT_EQ(bytes, QByteArray("0123456789"));
    file.write("x");
    file.flush();
    EXPECT_EQ(StoreFile::read(path, 10, bytes), StoreFile::ReadResult::Damaged);
    EXPECT_TRUE(bytes.isEmpty());

    // A link to a regular file is read through; one to nothing is damage, not absence.
    ASSERT_TRUE(QFile::link(path, path + "-link"));
    EXPECT_EQ(StoreFile::read(path + "-link", 20, bytes), StoreFile::ReadResult::Read);
    ASSERT_TRUE(QFile::link(path + "-none", path + "-dangling"));
    EXPECT_EQ(StoreFile::read(path + "-dangling", 20, bytes), StoreFile::ReadResult::Damaged);
}

} // namespace
