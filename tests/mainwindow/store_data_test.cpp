#include "store_fixture.h"

#include "core/PasswordVerifier.h"
#include "core/DataStore.h"
#include "core/MasterPassword.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "platform/Paths.h"
#include "app/SharedState.h"

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD "
                           "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\">"
                           "<dict>\r";

// A verifier of "correct horse" (100000 iterations, salt bytes 0..15).
const QByteArray kVerifier =
    "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKgk=";

QByteArray dataFile(const QByteArray& listBase64, const QByteArray& verifier) {
    return kHeader + "<key>Logdatabase </key>\r <false/>\r<key>itunesdata " + listBase64 + "</key>\r <false/>\r" +
           "<key>ituneswp " + verifier + "</key>\r <false/>\r</dict>\r</plist>\r";
}

QByteArray base64(const char* text) {
    return QByteArray(text).toBase64();
}

class DataStore : public StoreTest {
protected:
    QString dataPath() const { return platform::Paths::preferencesFolder() + QStringLiteral("/musicf72.plist"); }

    void addApplication(const QString& name, const QString& path, const QString& display) {
        ProtectedList::shared().append({name, path, display, {}});
    }

    QStringList row(int i) const {
        ScrollingListbox* list = window->ListboxBlockedApps();
        return {list->Cell(i, 0), list->Cell(i, 1), list->Cell(i, 2)};
    }
};

TEST(DataFileName, DependsOnTheFirstThreeCharactersOfTheSerial) {
    const struct {
        QString serial;
        QString name;
    } cases[] = {
        {"abc", "musicf72.plist"}, {"abcXYZ123", "musicf72.plist"}, {"", "music27e.plist"},    {"C0", "musicc53.plist"},
        {" C0", "musicc53.plist"}, {" C0Q9", "musicc53.plist"},     {"ABC", "music932.plist"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataFile::fileName(c.serial), c.name) << c.serial.toStdString();
    }
}

TEST_F(DataStore, WritesGoldenBytes) {
    ASSERT_TRUE(core::Save_Data());
    EXPECT_EQ(readFile(dataPath()), dataFile("", ""));

    addApplication("gedit", "/usr/share/applications/org.gnome.gedit.desktop", "Text Editor");
    addApplication("firefox-esr", "/usr/share/applications/firefox esr.desktop", QString::fromUtf8("Fïrefox"));
    Settings::shared().setPasswordVerifier(QString::fromLatin1(kVerifier));
    ASSERT_TRUE(core::Save_Data());
    const QByteArray list = QString::fromUtf8("gedit%%%/usr/share/applications/org.gnome.gedit.desktop%%%Text Editor***"
                                              "firefox-esr%%%/usr/share/applications/firefox esr.desktop%%%Fïrefox***")
                                .toUtf8()
                                .toBase64();
    const QByteArray written = readFile(dataPath());
    EXPECT_EQ(written, dataFile(list, kVerifier));
    EXPECT_FALSE(written.contains('\n'));
}

TEST_F(DataStore, LoadsTwoApplicationsInFileOrder) {
    writeFile(dataPath(),
              dataFile(base64("gedit%%%/a/gedit.desktop%%%Text Editor***vlc%%%/b/vlc.desktop%%%VLC***"), kVerifier));
    EXPECT_TRUE(core::Load_Data());
    EXPECT_EQ(ProtectedList::shared().processNames(), (QStringList{"gedit", "vlc"}));
    EXPECT_EQ(ProtectedList::shared().programs(), (QStringList{"/a/gedit.desktop", "/b/vlc.desktop"}));
    EXPECT_EQ(ProtectedList::shared().displayNames(), (QStringList{"Text Editor", "VLC"}));
    ASSERT_EQ(window->ListboxBlockedApps()->ListCount(), 2);
    EXPECT_EQ(row(0), (QStringList{"", "Text Editor", "/a/gedit.desktop"}));
    EXPECT_EQ(row(1), (QStringList{"", "VLC", "/b/vlc.desktop"}));
    EXPECT_EQ(window->ListboxBlockedApps()->CellHelpTag(1, 0), "/b/vlc.desktop");
    EXPECT_EQ(Settings::shared().passwordVerifier(), QString::fromLatin1(kVerifier));
    EXPECT_TRUE(core::verifyMasterPassword("correct horse"));
    EXPECT_FALSE(FirstRun::requested);

    // What was loaded is written back byte for byte.
    const QByteArray loaded = readFile(dataPath());
    ASSERT_TRUE(core::Save_Data());
    EXPECT_EQ(readFile(dataPath()), loaded);
}

TEST_F(DataStore, LoadingTable) {
    const struct {
        const char* label;
        QByteArray file;
        QStringList apps;
        QStringList paths;
        QStringList displayNames;
        QString verifier;
        bool firstRun;
    } cases[] = {
        {"empty list, no password", dataFile("", ""), {}, {}, {}, "", true},
        {"unterminated second record",
         dataFile(base64("a%%%/p/a%%%A***b%%%/p/b%%%B"), kVerifier),
         {"a"},
         {"/p/a"},
         {"A"},
         kVerifier,
         false},
        {"record of fewer parts",
         dataFile(base64("a***b%%%/p/b***"), kVerifier),
         {"a", "b"},
         {"", "/p/b"},
         {"", ""},
         kVerifier,
         false},
        {"list without its closing \"=\"",
         dataFile(base64("ab%%%/p%%%A***").replace("=", ""), kVerifier),
         {"ab"},
         {"/p"},
         {"A"},
         kVerifier,
         false},
    };
    for (const auto& c : cases) {
        SharedState::resetAll();
        window->ListboxBlockedApps()->DeleteAllRows();
        Settings::shared().setPasswordVerifier({});
        FirstRun::requested = false;
        writeFile(dataPath(), c.file);

        EXPECT_TRUE(core::Load_Data()) << c.label;
        EXPECT_EQ(ProtectedList::shared().processNames(), c.apps) << c.label;
        EXPECT_EQ(ProtectedList::shared().programs(), c.paths) << c.label;
        EXPECT_EQ(ProtectedList::shared().displayNames(), c.displayNames) << c.label;
        EXPECT_EQ(window->ListboxBlockedApps()->ListCount(), c.apps.size()) << c.label;
        EXPECT_EQ(Settings::shared().passwordVerifier(), c.verifier) << c.label;
        EXPECT_EQ(FirstRun::requested, c.firstRun) << c.label;
        EXPECT_TRUE(takeMessages().isEmpty()) << c.label;
    }
}

// A file that cannot be understood is never taken for an empty list: protection would silently be off.
TEST_F(DataStore, DamagedFileIsKeptAsideAndTheFirstRunFollows) {
    const QByteArray good = dataFile(base64("a%%%/p/a%%%A***"), kVerifier);
    const QByteArray key = kVerifier.split('$').last();
    const auto withCount = [&](const QByteArray& count) {
        return dataFile(base64("a%%%/p/a%%%A***"), "pbkdf2-sha256$" + count + "$AAECAwQFBgcICQoLDA0ODw==$" + key);
    };
    QByteArray random(300, '\0');
    for (int i = 0; i < random.size(); ++i) {
        random[i] = char((i * 151 + 7) % 256);
    }
    const QString utf16 = QString::fromLatin1(good);
    const struct {
        const char* label;
        QByteArray file;
    } cases[] = {
        {"empty", ""},
        {"truncated inside the verifier", good.left(good.indexOf("$AAEC"))},
        {"truncated before the password", good.left(good.indexOf("<key>ituneswp"))},
        {"random bytes", random},
        {"UTF-16", QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)},
        {"list not base64", dataFile(base64("a%%%/p/a%%%A***").insert(4, "*!\xff"), kVerifier)},
        {"list not UTF-8", dataFile(QByteArray("\xff\xfe%%%***").toBase64(), kVerifier)},
        {"earlier form not base64", dataFile(base64("a%%%/p/a%%%A***"), "pa$$word")},
        {"no keys at all", "garbage"},
        {"password key before the list key", kHeader + "<key>ituneswp " + kVerifier +
                                                 "</key>\r <false/>\r<key>itunesdata " + base64("a%%%/p/a%%%A***") +
                                                 "</key>\r <false/>\r</dict>\r</plist>\r"},
        {"verifier without its closing key", kHeader + "<key>itunesdata </key>\r<key>ituneswp " + kVerifier},
        {"999999999 iterations", withCount("999999999")},
        {"-600000 iterations", withCount("-600000")},
        {"10000000 iterations", withCount("10000000")},
        {"99999 iterations", withCount("99999")},
        {"salt of 15 bytes", dataFile("", "pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0O$" + key)},
        {"key of 31 bytes", dataFile("", "pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0ODw==$" + key.left(40) + "==")},
    };
    for (const auto& c : cases) {
        SharedState::resetAll();
        window->ListboxBlockedApps()->DeleteAllRows();
        Settings::shared().setPasswordVerifier({});
        FirstRun::requested = false;
        QDir(platform::Paths::preferencesFolder()).removeRecursively();
        writeFile(dataPath(), c.file);

        EXPECT_TRUE(core::Load_Data()) << c.label;
        EXPECT_TRUE(ProtectedList::shared().processNames().isEmpty()) << c.label;
        EXPECT_EQ(window->ListboxBlockedApps()->ListCount(), 0) << c.label;
        EXPECT_FALSE(core::hasMasterPassword()) << c.label;
        EXPECT_TRUE(FirstRun::requested) << c.label;

        const QStringList aside =
            QDir(platform::Paths::preferencesFolder()).entryList({"musicf72.plist.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.label;
        const QString kept = platform::Paths::preferencesFolder() + "/" + aside.first();
        EXPECT_EQ(readFile(kept), c.file) << c.label;
        EXPECT_FALSE(QFileInfo::exists(dataPath())) << c.label;
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1) << c.label;
        EXPECT_TRUE(messages.first().contains(kept)) << c.label;
        EXPECT_EQ(messages.first().count("\n\n"), 1) << c.label;

        // The first run's save makes a fresh file and leaves the kept copy alone.
        ASSERT_TRUE(core::Save_Data()) << c.label;
        EXPECT_EQ(readFile(kept), c.file) << c.label;
    }
}

TEST_F(DataStore, MissingFileOpensTheFirstRunWindow) {
    Settings::shared().setPasswordVerifier(QString::fromLatin1(kVerifier));
    EXPECT_TRUE(core::Load_Data());
    EXPECT_TRUE(FirstRun::requested);
    EXPECT_TRUE(ProtectedList::shared().processNames().isEmpty());
    EXPECT_EQ(Settings::shared().passwordVerifier(), QString::fromLatin1(kVerifier)); // left untouched
    EXPECT_FALSE(QFileInfo::exists(dataPath()));
}

TEST_F(DataStore, EarlierFormPasswordIsReplacedOnDiskAtOnce) {
    const QByteArray earlier = QString::fromUtf8("hünter 2").toUtf8().toBase64();
    writeFile(dataPath(), dataFile(base64("a%%%/p/a%%%A***"), earlier));

    core::Load_Data();
    const QString verifier = Settings::shared().passwordVerifier();
    EXPECT_EQ(verifier.size(), 90);
    EXPECT_TRUE(core::hasMasterPassword());
    EXPECT_TRUE(core::verifyMasterPassword(QString::fromUtf8("hünter 2")));
    EXPECT_FALSE(core::verifyMasterPassword("hunter 2"));
    EXPECT_FALSE(FirstRun::requested);

    const QByteArray rewritten = readFile(dataPath());
    EXPECT_FALSE(rewritten.contains(earlier));
    EXPECT_EQ(rewritten, dataFile(base64("a%%%/p/a%%%A***"), verifier.toLatin1()));
}

TEST_F(DataStore, MasterPasswordOperations) {
    EXPECT_FALSE(core::hasMasterPassword());
    EXPECT_TRUE(core::verifyMasterPassword(QString()));
    EXPECT_FALSE(core::verifyMasterPassword("x"));

    ASSERT_TRUE(core::setMasterPassword("open sesame"));
    EXPECT_TRUE(core::hasMasterPassword());
    EXPECT_TRUE(PasswordVerifier::isWellFormed(Settings::shared().passwordVerifier()));
    EXPECT_FALSE(Settings::shared().passwordVerifier().contains("open sesame"));
    EXPECT_TRUE(core::verifyMasterPassword("open sesame"));
    EXPECT_FALSE(core::verifyMasterPassword(QString()));

    ASSERT_TRUE(core::setMasterPassword(QString()));
    EXPECT_FALSE(core::hasMasterPassword());
}

TEST(DataStoreAdding, RefusesApplicationsThatHoldTheSeparators) {
    EXPECT_TRUE(core::isStorableApplication("gedit", "/usr/share/applications/gedit.desktop", "Text Ed*t%"));
    EXPECT_FALSE(core::isStorableApplication("ged%%%it", "/p", "Text"));
    EXPECT_FALSE(core::isStorableApplication("gedit", "/p/***/gedit", "Text"));
    EXPECT_FALSE(core::isStorableApplication("gedit", "/p", "Stars ****"));
}

} // namespace
