#include "platform/linux/LaunchProbe.h"
#include "platform/linux/WatchList.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

// Puts a PATH back when the test ends.
class PathVariable {
public:
    explicit PathVariable(const QString& value) : m_saved(qgetenv("PATH")) { qputenv("PATH", value.toLocal8Bit()); }
    ~PathVariable() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

QString writeFile(const QString& path, const QByteArray& text, bool executable) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) {
        permissions |= QFile::ExeOwner;
    }
    file.setPermissions(permissions);
    return QFileInfo(path).canonicalFilePath();
}

struct EntryCase {
    const char* name;
    const char* exec;     // the entry's Exec= line; %B stands for the bin folder
    const char* expected; // the resolved program, relative to the bin folder; empty: none
};

void PrintTo(const EntryCase& entryCase, std::ostream* out) {
    *out << entryCase.exec;
}

class WatchedFileOfEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(WatchedFileOfEntry, FollowsTheExecLineOfADesktopEntry) {
    TempHome home;
    const QString bin = home.path() + "/bin";
    QDir().mkpath(bin);
    writeFile(bin + "/tool", "#!/bin/true\n", true);
    writeFile(bin + "/two words", "#!/bin/true\n", true);
    writeFile(bin + "/plain-file", "data\n", false);
    const PathVariable path(bin + ":/nonexistent");

    const QString exec = QString::fromUtf8(GetParam().exec).replace("%B", bin);
    const QString entry = home.path() + "/app.desktop";
    writeFile(entry, "[Desktop Entry]\nName=App\n" + exec.toUtf8() + "\n[Desktop Action New]\nExec=/bin/sh\n", false);

    const QString expected = *GetParam().expected ? QFileInfo(bin + '/' + GetParam().expected).canonicalFilePath() : "";
    EXPECT_EQ(watchedFile(entry), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchedFileOfEntry,
    ::testing::Values(EntryCase{"Absolute", "Exec=%B/tool --new-window %U", "tool"},
                      EntryCase{"FoundInPath", "Exec=tool %F", "tool"},
                      EntryCase{"AfterEnv", "Exec=env LANG=C GDK_BACKEND=x11 tool", "tool"},
                      EntryCase{"AfterEnvWithPathValue", "Exec=/usr/bin/env LD_LIBRARY_PATH=/opt/lib %B/tool", "tool"},
                      EntryCase{"Quoted", "Exec=\"%B/two words\" --flag", "two words"},
                      EntryCase{"EscapedBlankQuoted", "Exec=\"%B/two\\swords\"", "two words"},
                      EntryCase{"NotInPath", "Exec=no-such-tool", ""},
                      EntryCase{"NotExecutable", "Exec=%B/plain-file", ""}, EntryCase{"OnlyEnv", "Exec=env A=1", ""},
                      EntryCase{"NoExecLine", "Name[de]=App", ""}),
    [](const ::testing::TestParamInfo<EntryCase>& testInfo) { return testInfo.param.name; });

// A stored program or script is watched as the file it is, whatever its mode: an interpreter reads a script (or a
// jar) that is not executable, as Debian installs many.
TEST(WatchedFile, IsTheCanonicalFileItselfWhateverItsMode) {
    TempHome home;
    const QString program = writeFile(home.path() + "/program", "#!/bin/true\n", true);
    const QString script = writeFile(home.path() + "/tool.py", "print(1)\n", false);
    QFile::link(program, home.path() + "/link");
    QDir().mkpath(home.path() + "/folder");

    EXPECT_EQ(watchedFile(program), program);
    EXPECT_EQ(watchedFile(script), script);
    EXPECT_EQ(watchedFile(home.path() + "/link"), program);
    EXPECT_EQ(watchedFile(home.path() + "/missing"), QString());
    EXPECT_EQ(watchedFile(home.path() + "/folder"), QString());
}

TEST(WatchList, MatchesByFileIdentityFirstThenByProcessName) {
    TempHome home;
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), home.path() + "/program"));
    const QString program = QFileInfo(home.path() + "/program").canonicalFilePath();
    const QString hardLink = home.path() + "/other-name";
    ASSERT_EQ(::link(QFile::encodeName(program).constData(), QFile::encodeName(hardLink).constData()), 0);
    const WatchList list = WatchList::from({{QStringLiteral("first"), program},
                                            {QStringLiteral("second"), program},
                                            {QStringLiteral("named"), home.path() + "/missing.desktop"}});

    for (const QString& path : {program, hardLink}) {
        const WatchEntry* entry = list.entryFor(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(entry) << path.toStdString();
        // The first entry names it, with the name it is stored under.
        EXPECT_EQ(entry->name, "first");
        EXPECT_EQ(entry->path, program);
    }
    ASSERT_TRUE(list.entryFor("/usr/bin/named"));
    EXPECT_EQ(list.entryFor("/usr/bin/named")->path, home.path() + "/missing.desktop");
    EXPECT_FALSE(list.entryFor("/usr/bin/other"));
    EXPECT_FALSE(list.entryFor("/usr/bin/named-not"));
}

// A script is matched by the script its interpreter runs, never by an executable; a shell, an interpreter or env
// is never matched at all, by file or by name, whatever entry names it.
TEST(WatchList, MatchesAScriptByItsScriptAndNeverAShellOrInterpreter) {
    TempHome home;
    const QString script = writeFile(home.path() + "/tool.py", "#!/usr/bin/python3\nprint(1)\n", true);
    const QString hardLink = home.path() + "/other-name";
    ASSERT_EQ(::link(QFile::encodeName(script).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString shell = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    const QString env = QFileInfo(QStringLiteral("/usr/bin/env")).canonicalFilePath();
    const WatchList list = WatchList::from({{QStringLiteral("tool.py"), script},
                                            {QFileInfo(shell).fileName(), shell},
                                            {QStringLiteral("env"), env},
                                            {QStringLiteral("python3.11"), home.path() + "/missing"}});

    EXPECT_TRUE(list.hasScripts());
    const std::optional<FileId> scriptId = fileIdentity(QFile::encodeName(hardLink).toStdString());
    ASSERT_TRUE(scriptId);
    ASSERT_TRUE(list.scriptEntryFor(*scriptId, "other-name"));
    EXPECT_EQ(list.scriptEntryFor(*scriptId, "other-name")->path, script);
    ASSERT_TRUE(list.scriptEntryFor(FileId{}, "tool.py")); // a copy elsewhere, by its name
    EXPECT_FALSE(list.scriptEntryFor(FileId{}, "other.py"));
    EXPECT_FALSE(list.entryFor(QFile::encodeName(script).toStdString()));
    EXPECT_FALSE(list.entryFor("/usr/bin/tool.py"));

    for (const QString& program : {shell, env, QStringLiteral("/usr/bin/python3.11")}) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_FALSE(list.entryFor(QFile::encodeName(program).toStdString()));
        const std::optional<FileId> id = fileIdentity(QFile::encodeName(program).toStdString());
        EXPECT_FALSE(id && list.scriptEntryFor(*id, QFileInfo(program).fileName().toStdString()));
    }
}

// What adding an application stores, the watch list watches: a script or an archive its interpreter runs, that
// is only readable as Debian installs many (a jar run by `java -jar`, a 0644 Python script), is watched by its
// identity as a script.
TEST(WatchList, WatchesWhatTheProbeFindsForAnInterpretersEntry) {
    TempHome home;
    const QString script = writeFile(home.path() + "/sleeper.py", "import time\ntime.sleep(60)\n", false);
    const QString jar = writeFile(home.path() + "/launcher.jar", "PK\x03\x04", false);
    struct Entry {
        const char* name;
        QByteArray exec;
        QString stored;
    };
    for (const Entry& entry : {Entry{"python", "python3 " + QFile::encodeName(script), script},
                               Entry{"java", "java -Xmx512m -jar \"" + QFile::encodeName(jar) + "\" %F", jar}}) {
        SCOPED_TRACE(entry.name);
        const QString desktop = home.path() + '/' + entry.name + ".desktop";
        writeFile(desktop, "[Desktop Entry]\nType=Application\nName=App\nExec=" + entry.exec + "\n", false);
        const ProbedApplication probed = LaunchProbe().probe(desktop);
        ASSERT_EQ(probed.executable, entry.stored) << probed.error.toStdString();

        const WatchList list = WatchList::from({{QFileInfo(probed.executable).fileName(), probed.executable}});
        ASSERT_EQ(list.files.size(), 1u);
        EXPECT_EQ(list.files.front(), QFile::encodeName(entry.stored).toStdString());
        const std::optional<FileId> id = fileIdentity(QFile::encodeName(entry.stored).toStdString());
        ASSERT_TRUE(id);
        EXPECT_TRUE(list.scriptEntryFor(*id, "another-name"));
    }
}

} // namespace
