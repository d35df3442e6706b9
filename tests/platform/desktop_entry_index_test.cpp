#include "platform/linux/DesktopEntryIndex.h"

#include "support/InstalledEntries.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using platform::DesktopEntryIndex;
using Match = platform::ApplicationEntries::Match;

namespace {

class DesktopEntries : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(m_locale); }

    QString fileOf(const QString& program, const QString& name, Match match) {
        const auto found = index.find(program, name, match);
        return found ? QFileInfo(found->file).fileName() : QString();
    }

    TempHome home;
    InstalledEntries installed{home.path()};
    DesktopEntryIndex index;

private:
    QLocale m_locale;
};

} // namespace

// Two entries run the editor; the one also called by the stored name wins, in whatever language that name
// was stored. Names of actions and entries of other types never count.
TEST_F(DesktopEntries, FindsAStoredApplicationsEntryByProgramAndName) {
    const QString editor = installed.program("editor");
    const QString other = installed.program("other");
    installed.entry("editor-settings.desktop", "Name=Editor Settings\nExec=" + editor.toUtf8() + " --settings\n");
    installed.entry("editor.desktop", "Name=Editor\nName[de]=Bearbeiter\nExec=env LANG=C " + editor.toUtf8() +
                                          " %U\n\n[Desktop Action window]\nName=New Window\nExec=" + other.toUtf8() +
                                          "\n");
    installed.entry("site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    // Its program is only an action's.
    installed.entry("launcher.desktop",
                    "Name=Launcher\n\n[Desktop Action open]\nName=Open\nExec=" + other.toUtf8() + "\n");

    const struct {
        QString program;
        QString name;
        Match match;
        QString file;
    } cases[] = {
        {editor, "Editor", Match::ProgramOrName, "editor.desktop"},
        {editor, "Bearbeiter", Match::ProgramOrName, "editor.desktop"},
        {editor, "Renamed", Match::ProgramOrName, "editor-settings.desktop"},
        {editor, "Renamed", Match::ProgramAndName, ""},
        // A wrapper's entry: the stored program is the one the wrapper started.
        {"/opt/editor/editor-bin", "Editor", Match::ProgramOrName, "editor.desktop"},
        {"/opt/editor/editor-bin", "Editor", Match::ProgramAndName, ""},
        {other, "New Window", Match::ProgramOrName, ""},
        {other, "Launcher", Match::ProgramAndName, ""},
        {"", "Site", Match::ProgramOrName, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileOf(c.program, c.name, c.match), c.file) << c.name.toStdString();
    }

    EXPECT_EQ(index.find(editor, "Bearbeiter", Match::ProgramOrName)->name, "Editor");
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(index.find(editor, "Editor", Match::ProgramOrName)->name, "Bearbeiter");
}

TEST_F(DesktopEntries, ReadsProgramsThroughEnvShellsAndInterpreters) {
    const QString program = installed.program("program");
    const QString other = installed.program("other");
    const QString link = home.path() + "/link";
    QFile::link(program, link);
    const QString script = home.path() + "/tool.py";
    QFile(script).open(QIODevice::WriteOnly);
    const QString truePath = QFileInfo(QStandardPaths::findExecutable("true")).canonicalFilePath();

    const struct {
        QString exec;
        QStringList programs;
    } cases[] = {
        {"env FOO=1 BAR=2 " + program + " %U", {program}},
        {"\"" + link + "\" %F", {program}},
        {"true", {truePath}},
        {"sh -c \"exec " + program + " --flag\"", {program}},
        {"sh -eo pipefail -c \"exec " + program + "\"", {program}},
        {"/bin/bash -ec \"FOO=1 " + program + " \\\"$@\\\"\" sh %U", {program}},
        {"python3 " + script + " %F", {script}},
        {"env sh -c \"python3 -u " + script + "\"", {script}},
        {"python3 -m tool", {}},
        {"/usr/bin/python3", {}},
        {"sh -c \"cd /tmp\"\nTryExec=" + other, {other}},
        {home.path() + "/missing", {}},
    };
    for (const auto& c : cases) {
        const QString entry = installed.entry("case.desktop", "Name=Case\nExec=" + c.exec.toUtf8() + "\n");
        EXPECT_EQ(index.programsOf(entry), c.programs) << c.exec.toStdString();
    }

    const QString notes = home.path() + "/notes.txt";
    QFile(notes).open(QIODevice::WriteOnly);
    EXPECT_EQ(index.programsOf(link), QStringList{program});
    EXPECT_EQ(index.programsOf(notes), QStringList{});
}

// The user's folder comes first: its entry of an ID stands for the application, and a hidden one removes
// the ID altogether.
TEST_F(DesktopEntries, UserEntriesShadowSystemOnesOfTheirId) {
    const QString player = installed.program("player");
    const QString viewer = installed.program("viewer");
    const QString systemPlayer = installed.entry("player.desktop", "Name=Player\nExec=" + player.toUtf8() + "\n", true);
    const QString userPlayer = installed.entry("player.desktop", "Name=My Player\nExec=" + player.toUtf8() + "\n");
    installed.entry("viewer.desktop", "Name=Viewer\nExec=" + viewer.toUtf8() + "\n", true);
    installed.entry("viewer.desktop", "Name=Viewer\nHidden=true\n");
    const QString systemNested = installed.entry("kde/clock.desktop", "Name=Clock\nExec=xclock\n", true);
    const QString userFlat = installed.entry("kde-clock.desktop", "Name=Clock\nExec=xclock\n");
    const QString linked = home.path() + "/on-the-desktop.desktop";
    QFile::link(userPlayer, linked);

    const auto found = index.find(player, "Player", Match::ProgramOrName);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->file, userPlayer);
    EXPECT_EQ(found->name, "My Player");
    EXPECT_FALSE(index.find(viewer, "Viewer", Match::ProgramOrName).has_value());

    EXPECT_TRUE(index.isSameEntry(systemPlayer, userPlayer));
    EXPECT_TRUE(index.isSameEntry(systemNested, userFlat));
    EXPECT_TRUE(index.isSameEntry(linked, userPlayer));
    EXPECT_FALSE(index.isSameEntry(userPlayer, userFlat));
    EXPECT_FALSE(index.isSameEntry(userPlayer, QString()));
}

TEST_F(DesktopEntries, EntriesInstalledLaterAreFound) {
    const QString player = installed.program("player");
    EXPECT_FALSE(index.find(player, "Player", Match::ProgramOrName).has_value());
    installed.entry("vendor/player.desktop", "Name=Player\nExec=" + player.toUtf8() + "\n");
    EXPECT_EQ(fileOf(player, "Player", Match::ProgramAndName), "player.desktop");
    installed.entry("vendor/player.desktop", "Name=Player\nHidden=true\n", true);
    QFile::remove(installed.userFolder() + "/vendor/player.desktop");
    EXPECT_FALSE(index.find(player, "Player", Match::ProgramOrName).has_value());
}

// A folder's time stamp moves on only with the kernel's clock tick: an entry made within the tick in which the
// folder was read leaves its time as it was, and is found all the same.
TEST_F(DesktopEntries, EntryMadeInTheTickOfTheReadingIsFound) {
    const QString player = installed.program("player");
    installed.entry("other.desktop", "Name=Other\nExec=xclock\n");
    const QByteArray folder = QFile::encodeName(installed.userFolder());
    struct stat before {};
    ASSERT_EQ(::stat(folder.constData(), &before), 0);
    EXPECT_FALSE(index.find(player, "Player", Match::ProgramOrName).has_value());

    installed.entry("player.desktop", "Name=Player\nExec=" + player.toUtf8() + "\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), times, 0), 0);
    EXPECT_EQ(fileOf(player, "Player", Match::ProgramAndName), "player.desktop");
}
