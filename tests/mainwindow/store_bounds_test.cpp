#include "store_fixture.h"

#include "core/DataFile.h"
#include "core/StoreFile.h"
#include "core/DataStore.h"
#include "core/LogStore.h"
#include "core/ScheduleStore.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "platform/Paths.h"
#include "support/OrdinaryUserRun.h"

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
     StoreFile::kSmallStoreCap, [] { core::Load_Prefs(); },
     SettingsFile::format({true, true, false, false, false, false}),
     [] {
         return core::Save_Prefs();
     }},
    {"data", [] { return platform::Paths::preferencesFolder() + "/musicf72.plist"; }, StoreFile::kSmallStoreCap,
     [] { core::Load_Data(); }, kValidData,
     [] {
         return core::Save_Data();
     }},
    {"log", [] { return platform::Paths::appDataFolder() + "/SentrelDatabase.plist"; }, StoreFile::kLargeStoreCap,
     [] {
         core::load_logdatabase();
         openLogPage();
     },
     "{\"Monday\":\"10:15 - Application \\\"gedit\\\" password entry failed.!!!\"}",
     [] {
         return core::save_logdatabase();
     }},
    {"schedules", [] { return platform::Paths::appDataFolder() + "/Chedules.plist"; }, StoreFile::kLargeStoreCap,
     [] { core::load_chedulesdatabase(); },
     "CheduleEntries=0\nEntry0app=All Protected Apps\nEntry0bundle=\nEntry0enabled=1\nEntry0day=0\n"
     "Entry0starthour=12\nEntry0startminute=0\nEntry0endhour=18\nEntry0endminute=0\n",
     [] {
         return core::save_chedulesdatabase();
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

// What stands between the program and a store: set up before the store is loaded, taken away after.
struct Obstacle {
    const char* label;
    bool rootIsStopped; // root opens any file and folder whatever their rights
    std::function<bool(const QString& path)> block;
    std::function<void(const QString& path)> unblock;
};

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

constexpr auto kOwnerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The folder moves aside for something else to stand in its place.
Obstacle inPlaceOfTheFolder(const char* label, std::function<bool(const QString& folder)> make) {
    return {label, true,
            [make](const QString& path) {
                return QDir().rename(folderOf(path), folderOf(path) + ".real") && make(folderOf(path));
            },
            [](const QString& path) {
                QFile::remove(folderOf(path));
                QDir().rename(folderOf(path) + ".real", folderOf(path));
            }};
}

const std::vector<Obstacle>& obstacles() {
    static const std::vector<Obstacle> kinds = {
        {"no descriptor left", true, nullptr, nullptr},
        {"no permission", false, [](const QString& path) { return QFile::setPermissions(path, {}); },
         [](const QString& path) {
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"its folder closed", false, [](const QString& path) { return QFile::setPermissions(folderOf(path), {}); },
         [](const QString& path) {
             QFile::setPermissions(folderOf(path), kOwnerAll);
         }},
        {"the folder above closed", false,
         [](const QString& path) { return QFile::setPermissions(folderOf(folderOf(path)), {}); },
         [](const QString& path) {
             QFile::setPermissions(folderOf(folderOf(path)), kOwnerAll);
         }},
        inPlaceOfTheFolder("a loop of links for its folder",
                           [](const QString& folder) { return QFile::link(folder, folder); }),
        inPlaceOfTheFolder("a file for its folder",
                           [](const QString& folder) {
                               QFile file(folder);
                               return file.open(QIODevice::WriteOnly);
                           }),
    };
    return kinds;
}

// Only content that is no store is damage. A store that cannot be opened (no descriptor to spare, no
// permission, a folder on its way that cannot be looked into) is told as such and left where it is, whole;
// no save writes over what was never read, and the data file's master password is not asked for again.
TEST_F(StoreBounds, StoresThatCannotBeOpenedAreLeftWhereTheyAre) {
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        runCurrentTestAsOrdinaryUser();
    }
    for (const Store& store : kStores) {
        for (const Obstacle& obstacle : obstacles()) {
            if (asRoot && !obstacle.rootIsStopped) {
                continue; // run above as an ordinary user
            }
            const std::string label = std::string(store.label) + ", " + obstacle.label;
            const QString path = store.path();
            QDir(platform::Paths::appDataFolder()).removeRecursively();
            QDir(platform::Paths::preferencesFolder()).removeRecursively();
            writeFile(path, store.valid);
            FirstRun::requested = false;
            if (obstacle.block) {
                ASSERT_TRUE(obstacle.block(path)) << label;
                store.load();
            } else {
                const NoDescriptorsLeft noDescriptors;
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
            if (obstacle.unblock) {
                obstacle.unblock(path);
            }
            EXPECT_TRUE(keptAside(path).isEmpty()) << label;
            EXPECT_EQ(readFile(path), store.valid) << label;
            EXPECT_EQ(QDir(folderOf(path)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{QFileInfo(path).fileName()})
                << label;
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
