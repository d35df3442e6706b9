#include "platform/linux/ProgramJudge.h"

#include "support/ForkedProgram.h"
#include "support/TempHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const char* const kLoader = "/lib64/ld-linux-x86-64.so.2";

// A real process that has reached its main() (it wrote its marker); killed when the test ends.
class Started {
public:
    Started(const QString& program, const QStringList& arguments, const QString& marker)
        : m_process(program, arguments) {
        const QDeadlineTimer deadline(5000);
        while (m_process.started() && !QFileInfo(marker).size() && !deadline.hasExpired()) {
            QThread::msleep(5);
        }
        m_ready = QFileInfo(marker).size() > 0;
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool ready() const { return m_ready; }
    pid_t pid() const { return m_process.pid(); }

private:
    ForkedProgram m_process;
    bool m_ready = false;
};

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A dynamic loader is told by what its file is, whatever it is called: a copy of the system's loader under another
// name is one, a program named like a loader is not.
TEST(ProgramJudge, TellsADynamicLoaderByWhatItIsNotByItsName) {
    if (!fileIdentity(kLoader)) {
        GTEST_SKIP() << "no x86-64 dynamic loader here";
    }
    TempHome home;
    const QString copy = home.path() + "/runner";
    const QString namedLikeOne = home.path() + "/ld-linux-x86-64.so.2";
    const QString program = home.path() + "/program";
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(kLoader), copy));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), namedLikeOne));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program));
    for (const QString& file : {copy, namedLikeOne, program}) {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const ProcReader proc;
    const WatchList watch;
    const ProgramJudge judge(proc, watch);
    struct Case {
        QString program;
        QStringList arguments;
        bool loader;
    };
    int n = 0;
    for (const Case& run : {Case{QString::fromLatin1(kLoader), {program}, true}, Case{copy, {program}, true},
                            Case{namedLikeOne, {}, false}, Case{program, {}, false}}) {
        SCOPED_TRACE(run.program.toStdString());
        const QString marker = home.path() + QStringLiteral("/marker-%1").arg(++n);
        const Started started(run.program, run.arguments + QStringList{marker}, marker);
        ASSERT_TRUE(started.ready());
        const std::optional<FileId> id = proc.identity(started.pid());
        ASSERT_TRUE(id);
        EXPECT_EQ(judge.isDynamicLoader(started.pid(), *id), run.loader);
        EXPECT_EQ(judge.isDynamicLoader(started.pid(), *id), run.loader); // as it was read the first time
    }
}

// A watched program run by hand through the loader is judged as that program, and one that is not watched
// settles once the loader has mapped it.
TEST(ProgramJudge, JudgesAProgramRunByTheLoaderByTheProgram) {
    const std::optional<FileId> loaderId = fileIdentity(kLoader);
    if (!loaderId) {
        GTEST_SKIP() << "no x86-64 dynamic loader here";
    }
    TempHome home;
    const QString program = home.path() + "/program";
    const QString other = home.path() + "/other";
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), other));
    const ProcReader proc;
    const WatchList watch = WatchList::from({{QStringLiteral("program"), program}});
    const ProgramJudge judge(proc, watch);

    const Started watched(kLoader, {program, home.path() + "/watched"}, home.path() + "/watched");
    ASSERT_TRUE(watched.ready());
    const ProgramJudge::Judged judged = judge.judge(watched.pid(), *loaderId, 5);
    ASSERT_TRUE(judged.entry);
    EXPECT_EQ(judged.entry->name, "program");
    EXPECT_EQ(judged.program, encoded(program));
    EXPECT_EQ(judged.programId, fileIdentity(encoded(program)));
    EXPECT_EQ(judged.pendingLooks, 0);

    // An option's value that names the watched program is not taken for the program.
    const Started unwatched(kLoader, {"--argv0", program, other, home.path() + "/unwatched"},
                            home.path() + "/unwatched");
    ASSERT_TRUE(unwatched.ready());
    const ProgramJudge::Judged notWatched = judge.judge(unwatched.pid(), *loaderId, 5);
    EXPECT_FALSE(notWatched.entry);
    EXPECT_EQ(notWatched.pendingLooks, 0);
}

// An interpreter is judged by the script its command line runs, and only while scripts are watched.
TEST(ProgramJudge, JudgesAnInterpreterByItsScript) {
    TempHome home;
    const QString script = home.path() + "/tool.py";
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_SCRIPT_PATH), script));
    const QString python = QFileInfo(QStringLiteral("/usr/bin/python3")).canonicalFilePath();
    const Started running(python, {script, home.path() + "/marker"}, home.path() + "/marker");
    ASSERT_TRUE(running.ready());
    const ProcReader proc;
    const std::optional<FileId> interpreterId = proc.identity(running.pid());
    ASSERT_TRUE(interpreterId);

    const WatchList scripts = WatchList::from({{QStringLiteral("tool.py"), script}});
    const ProgramJudge watching(proc, scripts);
    const ProgramJudge::Judged judged = watching.judge(running.pid(), *interpreterId, 5);
    ASSERT_TRUE(judged.entry);
    EXPECT_TRUE(judged.interpreter);
    EXPECT_EQ(judged.program, encoded(script));
    EXPECT_EQ(judged.script, fileIdentity(encoded(script)));

    const WatchList none;
    const ProgramJudge notWatching(proc, none);
    const ProgramJudge::Judged plain = notWatching.judge(running.pid(), *interpreterId, 5);
    EXPECT_FALSE(plain.entry);
    EXPECT_TRUE(plain.interpreter);
    EXPECT_EQ(plain.script, FileId{});
}

} // namespace
