#include "platform/linux/AutostartLoginItems.h"

#include "ProgramFolder.h"
#include "platform/Services.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::AutostartLoginItems;

namespace {

class AutostartLoginItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Services::reset();
        ASSERT_TRUE(folder.isValid());
    }

    QString entryPath() const { return home.configHome() + "/autostart/kestrix.desktop"; }

    QString entryText() const {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The helper's path as the entry must carry it: quoted, with '"' and '$' escaped and the escapes' own
    // backslashes doubled, and '%' doubled.
    QString expectedExec() const {
        return "Exec=\"" + folder.path().chopped(QString(R"(bin "x" $y 100%)").size()) +
               R"(bin \\"x\\" \\$y 100%%/kestrix")";
    }

    TempHome home;
    ProgramFolder folder;
    AutostartLoginItems items{folder.path()};
};

} // namespace

TEST_F(AutostartLoginItemsTest, RegisteringWritesASwitchedOffEntryForTheHelperBesideTheProgram) {
    ASSERT_TRUE(items.RegisterHelperApp("kestrix", false));

    const QStringList lines = entryText().split('\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains(expectedExec())) << entryText().toStdString();
    EXPECT_TRUE(lines.contains("Hidden=true"));
    EXPECT_TRUE(lines.contains("X-GNOME-Autostart-enabled=false"));
    EXPECT_TRUE(folder.running(folder.kestrix()).isEmpty());
}

TEST_F(AutostartLoginItemsTest, SwitchingOnStartsTheHelperOnceAndSwitchingOffEndsIt) {
    ASSERT_TRUE(items.RegisterHelperApp("kestrix", false));

    ASSERT_TRUE(items.LoginItemSetEnabled("kestrix", true));
    QStringList lines = entryText().split('\n');
    EXPECT_TRUE(lines.contains("Hidden=false"));
    EXPECT_TRUE(lines.contains("X-GNOME-Autostart-enabled=true"));
    EXPECT_TRUE(lines.contains(expectedExec()));
    ASSERT_TRUE(waitUntil([&] { return folder.running(folder.kestrix()).size() == 1; }));
    // The helper it started keeps the main program beside it running.
    EXPECT_TRUE(waitUntil([&] { return folder.running(folder.sentrel()).size() == 1; }));

    ASSERT_TRUE(items.LoginItemSetEnabled("kestrix", true));
    EXPECT_EQ(folder.running(folder.kestrix()).size(), 1);

    ASSERT_TRUE(items.LoginItemSetEnabled("kestrix", false));
    lines = entryText().split('\n');
    EXPECT_TRUE(lines.contains("Hidden=true"));
    EXPECT_TRUE(lines.contains("X-GNOME-Autostart-enabled=false"));
    EXPECT_TRUE(waitUntil([&] { return folder.running(folder.kestrix()).isEmpty(); }));
}

// A later registration keeps the user's switch and other keys, and follows a helper that has moved.
TEST_F(AutostartLoginItemsTest, RegisteringAgainKeepsTheSwitchAndFollowsAMovedHelper) {
    QDir().mkpath(home.configHome() + "/autostart");
    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=kestrix\nExec=\"/old/place/kestrix\"\nComment=mine\n"
               "Hidden=false\nX-GNOME-Autostart-enabled=true\n");
    file.close();

    ASSERT_TRUE(items.RegisterHelperApp("kestrix", false));
    const QStringList lines = entryText().split('\n');
    EXPECT_TRUE(lines.contains(expectedExec()));
    EXPECT_FALSE(lines.contains("Exec=\"/old/place/kestrix\""));
    EXPECT_TRUE(lines.contains("Comment=mine"));
    EXPECT_TRUE(lines.contains("Hidden=false"));
    EXPECT_TRUE(lines.contains("X-GNOME-Autostart-enabled=true"));
    EXPECT_TRUE(folder.running(folder.kestrix()).isEmpty());
}

TEST_F(AutostartLoginItemsTest, RefusesUnknownHelpersAndNamesThatAreNotPlainFileNames) {
    EXPECT_FALSE(items.LoginItemSetEnabled("kestrix", true)) << "not registered yet";
    EXPECT_FALSE(items.RegisterHelperApp("missing", false));
    for (const QString name : {"", ".", "..", "../kestrix", "sub/kestrix", "kes\ntrix"}) {
        EXPECT_FALSE(items.RegisterHelperApp(name, true)) << name.toStdString();
        EXPECT_FALSE(items.LoginItemSetEnabled(name, true)) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.configHome() + "/autostart"));
    EXPECT_TRUE(folder.running(folder.kestrix()).isEmpty());
}
