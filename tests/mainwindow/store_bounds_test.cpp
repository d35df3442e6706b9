#include "store_fixture.h"

#include "core/DataFile.h"
#include "core/StoreFile.h"
#include "core/DataStore.h"
#include "core/LogStore.h"
#include "core/ScheduleStore.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

struct Store {
    const char* label;
    std::function<QString()> path;
    qint64 cap;
    std::function<void()> load;
    QByteArray valid; // a store as the program writes it
    std::function<bool()> save;
};

// Something at a store's place that must never be read whole, or read at all.
struct Hostile {
    const char* label;
    std::function<bool(const QString& path, qint64 cap)> make;
};

const QByteArray kValidData = DataFile::format({{"gedit", "/usr/bin/gedit", "Text Editor"}},
                                               QStringLiteral("pbkdf2-sha256$600000$AAAAAAAAAAAAAAAAAAAAAA==$"
                                                              "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));

const Store kStores[] = {
    {"settings", [] { return platform::Paths::appDataFolder() + "/com.varnok.Sentrel.plist"; },
     StoreFile::kSmallStoreCap, [] { GlobalMethodes::Load_Prefs(); },
     SettingsFile::format({true, true, false, false, false, false}),
     [] {
         return GlobalMethodes::Save_Prefs();
     }},
    {"data", [] { return platform::Paths::preferencesFolder() + "/musicf72.plist"; }, StoreFile::kSmallStoreCap,
     [] { GlobalMethodes::Load_Data(); }, kValidData,
     [] {
         return GlobalMethodes::Save_Data();
     }},
    {"log", [] { return platform::Paths::appDataFolder() + "/SentrelDatabase.plist"; }, StoreFile::kLargeStoreCap,
     [] {
         GlobalMethodes::load_logdatabase();
         openLogPage();
     },
     "{\"Monday\":\"10:15 - Application \\\"gedit\\\" password entry failed.!!!\"}",
     [] {
         return GlobalMethodes::save_logdatabase();
     }},
    {"schedules", [] { return platform::Paths::appDataFolder() + "/Chedules.plist"; }, StoreFile::kLargeStoreCap,
     [] { GlobalMethodes::load_chedulesdatabase(); },
     "CheduleEntries=0\nEntry0app=All Protected Apps\nEntry0bundle=\nEntry0enabled=1\nEntry0day=0\n"
     "Entry0starthour=12\nEntry0startminute=0\nEntry0endhour=18\nEntry0endminute=0\n",
     [] {
         return GlobalMethodes::save_chedulesdatabase();
     }},
};

QStringList keptAside(const QString& path) {
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + ".*-*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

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

            // A log over its cap is a full log, not a damaged one: its entries stay readable where it was kept.
            const bool full = QByteArray(store.label) == "log" && QByteArray(hostile.label) == "one byte over the cap";
            const QStringList aside = keptAside(path);
            ASSERT_EQ(aside.size(), 1) << label;
            EXPECT_TRUE(aside.first().contains(full ? ".full-" : ".damaged-")) << label;
            EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << label;
            const QStringList messages = takeMessages();
            ASSERT_EQ(messages.size(), 1) << label;
            EXPECT_TRUE(messages.first().contains(aside.first())) << label;
            EXPECT_EQ(FirstRun::requested, QByteArray(store.label) == "data") << label;
        }
    }
}

// Only content that is no store is damage. A store that cannot be opened (no descriptor to spare, no
// permission) is told as such and left where it is, whole; no save writes over what was never read, and the
// data file's master password is not asked for again.
TEST_F(StoreBounds, StoresThatCannotBeOpenedAreLeftWhereTheyAre) {
    std::vector<const char*> obstacles{"no descriptor left"};
    if (::geteuid() != 0) { // root opens any file
        obstacles.push_back("no permission");
    }
    for (const Store& store : kStores) {
        for (const char* obstacle : obstacles) {
            const std::string label = std::string(store.label) + ", " + obstacle;
            const QString path = store.path();
            QDir(platform::Paths::appDataFolder()).removeRecursively();
            QDir(platform::Paths::preferencesFolder()).removeRecursively();
            writeFile(path, store.valid);
            FirstRun::requested = false;
            const bool noPermission = QByteArray(obstacle) == "no permission";
            if (noPermission) {
                ASSERT_TRUE(QFile::setPermissions(path, {}));
            }
            {
                std::optional<NoDescriptorsLeft> noDescriptors;
                if (!noPermission) {
                    noDescriptors.emplace();
                }
                store.load();
            }
            const QStringList messages = takeMessages();
            ASSERT_EQ(messages.size(), 1) << label;
            EXPECT_TRUE(messages.first().contains(QDir::toNativeSeparators(path))) << label;
            EXPECT_TRUE(messages.first().contains("could not be opened")) << label;
            EXPECT_FALSE(FirstRun::requested) << label;

            if (QByteArray(store.label) != "log") { // the log only ever adds at the end
                EXPECT_FALSE(store.save()) << label;
                takeMessages();
            }
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_TRUE(keptAside(path).isEmpty()) << label;
            EXPECT_EQ(readFile(path), store.valid) << label;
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
