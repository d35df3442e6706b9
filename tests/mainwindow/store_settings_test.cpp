#include "store_fixture.h"

#include "core/Translations.h"
#include "core/SettingsStore.h"
#include "platform/LoginItems.h"
#include "platform/Paths.h"
#include "mock/FakeLoginItems.h"

#include <QPushButton>
#include <QRandomGenerator>

#include <functional>
#include <optional>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD "
                           "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\">"
                           "<dict>\r";

// Protection on, "Hide Status Menu" and "Use Touch ID to unlock" on, the other options off.
const QByteArray kMixed = kHeader + "<key>PrefStealthMode 1</key>\r <false/>\r"
                                    "<key>PrefStatusMenu 1</key>\r <false/>\r"
                                    "<key>PrefQuitBlockedafterSleep 0</key>\r <false/>\r"
                                    "<key>PrefCloseWindow 0</key>\r <false/>\r"
                                    "<key>PrefTakePhoto 0</key>\r <false/>\r"
                                    "<key>PrefUseTouchID 1</key>\r <false/>\r"
                                    "</dict>\r</plist>\r";

const QByteArray kAllOff = kHeader + "<key>PrefStealthMode 0</key>\r <false/>\r"
                                     "<key>PrefStatusMenu 0</key>\r <false/>\r"
                                     "<key>PrefQuitBlockedafterSleep 0</key>\r <false/>\r"
                                     "<key>PrefCloseWindow 0</key>\r <false/>\r"
                                     "<key>PrefTakePhoto 0</key>\r <false/>\r"
                                     "<key>PrefUseTouchID 0</key>\r <false/>\r"
                                     "</dict>\r</plist>\r";

QString settingsPath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/com.varnok.Sentrel.plist");
}

class SettingsStore : public StoreTest {
protected:
    // protection, then the five check boxes in file order
    std::vector<bool> state() const {
        std::vector<bool> values{GlobalProperties::protectionEnabled};
        for (QCheckBox* box : options()) {
            values.push_back(box->isChecked());
        }
        return values;
    }

    void setState(const std::vector<bool>& values) {
        GlobalProperties::protectionEnabled = values[0];
        for (int i = 0; i < 5; ++i) {
            setOption(options()[i], values[i + 1]);
        }
    }
};

TEST_F(SettingsStore, WritesGoldenBytes) {
    const struct {
        std::vector<bool> state;
        QByteArray file;
    } cases[] = {
        {{false, false, false, false, false, false}, kAllOff},
        {{true, true, false, false, false, true}, kMixed},
    };
    for (const auto& c : cases) {
        setState(c.state);
        ASSERT_TRUE(core::Save_Prefs());
        const QByteArray written = readFile(settingsPath());
        EXPECT_EQ(written, c.file);
        EXPECT_FALSE(written.contains('\n'));
    }
}

TEST_F(SettingsStore, LoadsTheOptionsFromSubstrings) {
    const struct {
        const char* label;
        QByteArray file;
        std::vector<bool> state;
    } cases[] = {
        {"mixed", kMixed, {true, true, false, false, false, true}},
        {"every key 0", kAllOff, {false, false, false, false, false, false}},
        {"one bare key", "PrefStatusMenu 1", {false, true, false, false, false, false}},
        {"all on, anywhere in the text",
         "x PrefUseTouchID 1 PrefTakePhoto 1PrefCloseWindow 1\nPrefQuitBlockedafterSleep 1 PrefStatusMenu 1 "
         "PrefStealthMode 1",
         {true, true, true, true, true, true}},
        {"other spelling switches nothing",
         "PrefStealthMode  1 prefstatusmenu 1 PrefTakePhoto 0",
         {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        writeFile(settingsPath(), c.file);
        setState({!c.state[0], !c.state[1], !c.state[2], !c.state[3], !c.state[4], !c.state[5]});
        window->EnableButton()->setText(QStringLiteral("caption before"));

        EXPECT_TRUE(core::Load_Prefs());
        EXPECT_EQ(state(), c.state) << c.label;
        EXPECT_EQ(window->EnableButton()->text(),
                  c.state[0] ? Translations::t_disablequenor() : Translations::t_enablequenor())
            << c.label;
        EXPECT_FALSE(window->isLoadingPreferences);
    }
}

// Text that names none of the options (an emptied file, random bytes) is no settings file: reading it as all
// off would switch protection off unseen, so it is kept aside and told like any damaged store.
TEST_F(SettingsStore, FileThatIsNoSettingsIsKeptAsideAndTold) {
    QByteArray garbage(4096, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : garbage) {
        byte = char(generator.bounded(256));
    }
    for (const QByteArray& content : {QByteArray(), QByteArray(" \r\n"), garbage}) {
        QDir(platform::Paths::appDataFolder()).removeRecursively();
        writeFile(settingsPath(), content);
        setState({true, true, true, true, true, true});

        core::Load_Prefs();

        EXPECT_TRUE(core::settingsLeftUnread());
        EXPECT_EQ(state(), std::vector<bool>({true, true, true, true, true, true})) << "left as they were";
        const QStringList aside =
            QDir(platform::Paths::appDataFolder()).entryList({"com.varnok.Sentrel.plist.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << content.size();
        EXPECT_EQ(readFile(platform::Paths::appDataFolder() + "/" + aside.first()), content);
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(aside.first()));
    }
    writeFile(settingsPath(), kAllOff);
    core::Load_Prefs();
    EXPECT_FALSE(core::settingsLeftUnread());
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(SettingsStore, LoaderSetsTheBoxesBehindTheLoadingGuard) {
    writeFile(settingsPath(), kMixed);
    std::vector<bool> guardSeen;
    // Only these connections go again: the window's own handlers stay bound.
    QList<QMetaObject::Connection> connections;
    for (QCheckBox* box : options()) {
        connections << QObject::connect(box, &QCheckBox::toggled, window,
                                        [&] { guardSeen.push_back(window->isLoadingPreferences); });
    }
    core::Load_Prefs();
    for (const QMetaObject::Connection& connection : connections) {
        QObject::disconnect(connection);
    }
    EXPECT_EQ(guardSeen, std::vector<bool>({true, true})); // the two boxes that changed
    EXPECT_FALSE(window->isLoadingPreferences);
}

TEST_F(SettingsStore, WithoutAFileEverythingStaysAsItWas) {
    window->EnableButton()->setText(Translations::t_enablequenor());
    EXPECT_TRUE(core::Load_Prefs());
    EXPECT_EQ(state(), std::vector<bool>(6, false));
    EXPECT_EQ(window->EnableButton()->text(), Translations::t_enablequenor());
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
}

TEST_F(SettingsStore, ReadsBackWhatItWrote) {
    const std::vector<bool> written{true, false, true, false, true, false};
    setState(written);
    ASSERT_TRUE(core::Save_Prefs());
    const QByteArray file = readFile(settingsPath());

    setState(std::vector<bool>(6, false));
    core::Load_Prefs();
    EXPECT_EQ(state(), written);
    ASSERT_TRUE(core::Save_Prefs());
    EXPECT_EQ(readFile(settingsPath()), file);
}

// A change the file cannot take is told, and the switch and the boxes go back to what the next start would
// read: the saved file, or all off when nothing can be read in its place.
TEST_F(SettingsStore, ChangeThatCannotBeSavedIsUndoneAndTold) {
    auto* loginItems = new platform::FakeLoginItems;
    platform::Services::setLoginItems(std::unique_ptr<platform::LoginItems>(loginItems));
    const QString helper = QString::fromLatin1(platform::kHelperProgram);
    window->ListboxBlockedApps()->AddRow(QString()); // the switch turns on only with something to protect
    const struct {
        const char* label;
        std::optional<QByteArray> saved; // the file, or a folder in its place
        std::function<void()> change;
        std::vector<bool> state; // before the change, and after it was undone
    } cases[] = {
        {"switch on, a folder in the file's place",
         std::nullopt,
         [this] { window->EnableButton()->click(); },
         {false, false, false, false, false, false}},
        {"switch off, no room for the file",
         kMixed,
         [this] { window->EnableButton()->click(); },
         {true, true, false, false, false, true}},
        {"option on, no room for the file",
         kMixed,
         [this] { window->PrefTakePhoto()->click(); },
         {true, true, false, false, false, true}},
    };
    for (const auto& c : cases) {
        QDir(platform::Paths::appDataFolder()).removeRecursively();
        if (c.saved) {
            writeFile(settingsPath(), *c.saved);
        } else {
            ASSERT_TRUE(QDir().mkpath(settingsPath()));
        }
        setState(c.state);
        window->EnableButton()->setText(c.state[0] ? Translations::t_disablequenor() : Translations::t_enablequenor());
        {
            std::optional<NoRoomForWrites> noRoom;
            if (c.saved) {
                noRoom.emplace();
            }
            c.change();
        }
        EXPECT_EQ(state(), c.state) << c.label;
        EXPECT_EQ(window->EnableButton()->text(),
                  c.state[0] ? Translations::t_disablequenor() : Translations::t_enablequenor())
            << c.label;
        EXPECT_EQ(loginItems->isEnabled(helper), c.state[0]) << c.label;
        EXPECT_EQ(takeMessages().size(), 1) << c.label;
        EXPECT_FALSE(window->isLoadingPreferences) << c.label;
        if (c.saved) {
            EXPECT_EQ(readFile(settingsPath()), *c.saved) << c.label;
        }
    }
}

} // namespace
