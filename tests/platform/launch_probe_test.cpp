// The application probe against real programs and scripts: what it reads without running anything, and
// the learning launch of a shell wrapper, traced and (as where tracing is refused) followed through /proc.
#include "platform/OwnLaunches.h"
#include "platform/linux/LaunchProbe.h"
#include "support/QStringPrinter.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr const char* kSessionVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                             "SESSION_MANAGER"};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QString& text, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
    file.close();
    if (executable) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Every process whose executable or arguments name one of `names`.
QList<pid_t> processesNaming(const QStringList& names) {
    QList<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid == ::getpid()) {
            continue;
        }
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        const QString arguments = QString::fromLocal8Bit(readAll(QStringLiteral("/proc/%1/cmdline").arg(pid)));
        for (const QString& name : names) {
            if (!name.isEmpty() && (exe == name || arguments.contains(name))) {
                pids.append(pid);
                break;
            }
        }
    }
    return pids;
}

// A process of a learning launch, as the test saw it while the probe ran.
struct Sighting {
    pid_t session = 0;
    bool ownLaunch = true; // its session was Sentrel's own each time it was seen
    QMap<QString, QString> environment;
    QString workingFolder;
    QStringList streams;
};

// Looks at the processes that name any of the given paths every few milliseconds while the probe runs (it
// keeps the event loop running).
class LaunchWatch {
public:
    explicit LaunchWatch(QStringList names) : m_names(std::move(names)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(2);
    }

    const std::map<pid_t, Sighting>& seen() const { return m_seen; }

private:
    void look() {
        for (const pid_t pid : processesNaming(m_names)) {
            const QList<QByteArray> stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid)).split(')');
            const QList<QByteArray> fields = stat.isEmpty() ? QList<QByteArray>() : stat.last().split(' ');
            if (fields.size() < 5) {
                continue;
            }
            Sighting& sighting = m_seen[pid];
            sighting.session = fields[4].toInt();
            sighting.ownLaunch = sighting.ownLaunch && OwnLaunches::contains(sighting.session);
            if (sighting.environment.isEmpty()) {
                for (const QByteArray& line : readAll(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0')) {
                    const qsizetype equals = line.indexOf('=');
                    if (equals > 0) {
                        sighting.environment.insert(QString::fromLocal8Bit(line.left(equals)),
                                                    QString::fromLocal8Bit(line.mid(equals + 1)));
                    }
                }
                sighting.workingFolder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
                sighting.streams.clear(); // read again with the environment, which an exec may have hidden
                for (int fd = 0; fd < 3; ++fd) {
                    sighting.streams.append(
                        QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd)).symLinkTarget());
                }
            }
        }
    }

    QStringList m_names;
    QTimer m_timer;
    std::map<pid_t, Sighting> m_seen;
};

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Programs mark their start outside /tmp, where a learning launch's writes would not show.
        if (!m_outside.isValid()) {
            GTEST_SKIP() << "needs /dev/shm";
        }
        ASSERT_TRUE(QDir().mkpath(bin()));
        m_inner = copyOf(QStringLiteral(WATCH_FIXTURE_PATH), "inner");
        m_launcher = copyOf(QStringLiteral(LAUNCH_FIXTURE_PATH), "launcher");
        m_mark = QDir(m_outside.path()).filePath(QStringLiteral("started"));
        m_python = script("app.py", "#!/usr/bin/python3\nopen('%MARK%', 'w').close()\nimport time\ntime.sleep(60)\n");
    }

    void TearDown() override {
        if (m_inner.isEmpty()) {
            return;
        }
        // Whatever a case left behind is a failure of it; none outlives the test.
        for (const pid_t pid : processesNaming({m_inner, m_launcher, m_python})) {
            ADD_FAILURE() << "left running: " << pid;
            ::kill(pid, SIGKILL);
        }
    }

    QString bin() const { return QDir(m_home.path()).filePath(QStringLiteral("bin")); }

    QString copyOf(const QString& program, const char* stem) {
        const QString path = QDir(bin()).filePath(QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(::getpid()));
        QFile::copy(program, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return QFileInfo(path).canonicalFilePath();
    }

    QString expand(QString text) const {
        return text.replace(QLatin1String("%INNER%"), m_inner)
            .replace(QLatin1String("%LAUNCHER%"), m_launcher)
            .replace(QLatin1String("%PYTHON%"), m_python)
            .replace(QLatin1String("%MARK%"), m_mark)
            .replace(QLatin1String("%PID%"), QString::number(::getpid()));
    }

    QString script(const char* name, const char* text) {
        const QString path = QDir(bin()).filePath(QLatin1String(name));
        writeFile(path, expand(QLatin1String(text)), true);
        return QFileInfo(path).canonicalFilePath();
    }

    QString entry(const char* name, const char* exec, const char* more = "", const char* type = "Application") {
        const QString path = QDir(m_home.path()).filePath(QLatin1String(name) + QStringLiteral(".desktop"));
        writeFile(path,
                  expand(QStringLiteral("[Desktop Entry]\nType=%4\nName=%1\nExec=%2\n%3")
                             .arg(QLatin1String(name), QLatin1String(exec), QLatin1String(more), QLatin1String(type))));
        return path;
    }

    bool started() const { return QFile::exists(m_mark); }

    QTemporaryDir m_outside{QStringLiteral("/dev/shm/sentrel-probe-XXXXXX")};
    TempHome m_home;
    QString m_inner;
    QString m_launcher;
    QString m_mark;
    QString m_python;
};

// Interpreter scripts, shells and env are read through to what they run, without running anything.
TEST_F(ProbeTest, ScriptsShellsAndEnvAreReadWithoutRunningThem) {
    struct Case {
        QString item;
        QString application;
    };
    const QString perl = script("tool.pl", "#!/usr/bin/env perl\nopen(my $f, '>', '%MARK%');\nsleep 60;\n");
    const std::vector<Case> cases = {
        {m_python, m_python},
        {perl, perl},
        {entry("interpreter", "/usr/bin/python3 -s \"%PYTHON%\" %F"), m_python},
        {entry("shell-code", "sh -c \"FOO='a b' exec '%INNER%' '%MARK%'\""), m_inner},
        {entry("env", "env -u LANG VAR=x \"%INNER%\" \"%MARK%\" %U"), m_inner},
        {entry("all-three", "env A=1 /bin/bash -c \"exec /usr/bin/python3 '%PYTHON%'\""), m_python},
    };
    LaunchProbe probe;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const ProbedApplication probed = probe.probe(c.item);
        EXPECT_EQ(probed.executable, c.application);
        EXPECT_EQ(probed.error, QString());
        EXPECT_FALSE(started());
    }
}

// Only the [Desktop Entry] group of an entry counts; its actions have a Name and an Exec of their own.
TEST_F(ProbeTest, ReadsTheEntryItselfNotItsActions) {
    const QString item = entry("Viewer", "\"%INNER%\" %U",
                               "Name[xx_YY]=Other\n\n[Desktop Action new]\nName=New Window\nExec=/bin/sh -c xclock\n");
    const ProbedApplication probed = LaunchProbe().probe(item);
    EXPECT_EQ(probed.displayName, QStringLiteral("Viewer"));
    EXPECT_EQ(probed.executable, m_inner);
}

TEST_F(ProbeTest, TellsWhyAnItemIsNoApplication) {
    const QString notes = QDir(m_home.path()).filePath(QStringLiteral("notes.txt"));
    writeFile(notes, QStringLiteral("not a program"));
    const QString plain = QDir(bin()).filePath(QStringLiteral("plain"));
    writeFile(plain, QStringLiteral("echo no interpreter line\n"), true);
    const std::vector<std::pair<QString, QString>> cases = {
        {notes, "\u201Cnotes.txt\u201D is not an application."},
        {entry("Link", "x", "", "Link"), "\u201CLink.desktop\u201D is not an application."},
        {entry("Missing", "no-such-program-here %U"), "The program of \u201CMissing\u201D could not be found."},
        {entry("Gone", "/usr/bin/python3 /no/such/script.py"), "The program of \u201CGone\u201D could not be found."},
        {entry("Inline", "/usr/bin/python3 -c \"print(1)\""),
         "\u201CInline\u201D is neither a program nor a script that starts one."},
        {plain, "\u201Cplain\u201D is neither a program nor a script that starts one."},
    };
    for (const auto& [item, error] : cases) {
        SCOPED_TRACE(item.toStdString());
        const ProbedApplication probed = LaunchProbe().probe(item);
        EXPECT_FALSE(probed.found()) << probed.executable.toStdString();
        EXPECT_EQ(probed.error, error);
    }
}

// A program the user may run but not read (a root-owned 0711 program) cannot be told apart from a script, nor
// its launches held: the user is told that it cannot be read, not that it is no program. As the user of the test
// or, when that is root, which reads everything, as "nobody" in a child.
TEST_F(ProbeTest, TellsThatAProgramCannotBeRead) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody == nullptr) {
        GTEST_SKIP() << "needs a user \"nobody\" to read as an ordinary user";
    }
    QTemporaryDir folder(QStringLiteral("/tmp/sentrel-probe-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7755)));
    const QString program = folder.path() + "/run-only";
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), ::geteuid() == 0 ? 0711 : 0111), 0);
    const QString expected = "“run-only” cannot be protected: your account may run “" + program + "” but not read it.";

    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
            ::_exit(2);
        }
        const ProbedApplication probed = LaunchProbe().probe(program);
        ::_exit(!probed.found() && probed.error == expected ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: told otherwise; 2: could not become \"nobody\"";
}

// The learning launch of a shell wrapper, traced and untraced.
class LearningTest : public ProbeTest, public ::testing::WithParamInterface<LearningLaunch::Tracing> {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The session the launch must keep away from.
        for (const char* name : kSessionVariables) {
            m_saved.emplace(name, qgetenv(name));
            qputenv(name, "user-session");
        }
    }

    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull()) {
                qunsetenv(name.constData());
            } else {
                qputenv(name.constData(), value);
            }
        }
        ProbeTest::TearDown();
    }

    bool traced() const { return GetParam() == LearningLaunch::Tracing::WhenAllowed; }

    std::map<QByteArray, QByteArray> m_saved;
};

INSTANTIATE_TEST_SUITE_P(Tracing, LearningTest,
                         ::testing::Values(LearningLaunch::Tracing::WhenAllowed, LearningLaunch::Tracing::Never),
                         [](const auto& testInfo) {
                             return testInfo.param == LearningLaunch::Tracing::WhenAllowed ? "Traced" : "Polled";
                         });

TEST_P(LearningTest, AWrapperIsLearnedAwayFromTheUsersSessionAndLeavesNothing) {
    const QString tmpMark = QStringLiteral("/tmp/sentrel-probe-left-%1").arg(::getpid());
    const QString wrapper =
        script("wrapper", "#!/bin/sh\n"
                          "touch \"$HOME/touched\" \"$XDG_CONFIG_HOME/touched\" /tmp/sentrel-probe-left-%PID%\n"
                          "dirname \"$0\" >/dev/null\n"
                          "exec \"%INNER%\" \"%MARK%\"\n");
    LaunchWatch watch({m_inner});
    const ProbedApplication probed = LaunchProbe(LaunchProbe::kFollowMs, GetParam()).probe(wrapper);
    EXPECT_EQ(probed.executable, m_inner);

    ASSERT_FALSE(watch.seen().empty()) << "the program never ran";
    for (const auto& [pid, sighting] : watch.seen()) {
        SCOPED_TRACE(pid);
        EXPECT_TRUE(sighting.ownLaunch);
        EXPECT_FALSE(OwnLaunches::contains(sighting.session));
        const QString home = sighting.environment.value(QStringLiteral("HOME"));
        EXPECT_FALSE(home.isEmpty());
        EXPECT_NE(home, m_home.path());
        EXPECT_EQ(sighting.workingFolder, home);
        EXPECT_TRUE(sighting.environment.value(QStringLiteral("XDG_CONFIG_HOME")).startsWith(home));
        EXPECT_FALSE(QFileInfo::exists(home)) << "the sandbox stays behind";
        for (const char* name : kSessionVariables) {
            EXPECT_FALSE(sighting.environment.contains(QLatin1String(name))) << name;
        }
        EXPECT_EQ(sighting.streams, QStringList(3, QStringLiteral("/dev/null")));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(m_home.path()).filePath(QStringLiteral("touched"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_home.configHome()).filePath(QStringLiteral("touched"))));
    EXPECT_FALSE(QFileInfo::exists(tmpMark)) << "left in /tmp";
    QFile::remove(tmpMark);
}

TEST_P(LearningTest, TheApplicationIsWhatTheWrapperBecomesOrLeavesRunning) {
    struct Case {
        const char* name;
        const char* body;
        QString application;
    };
    const QString none = QDir(bin()).filePath(QStringLiteral("no-program"));
    const std::vector<Case> cases = {
        {"launcher", "exec \"%LAUNCHER%\" wait \"%INNER%\" \"%MARK%\"", m_inner},
        {"helper of its own", "exec \"%LAUNCHER%\" detach \"%INNER%\" \"%MARK%\"", m_launcher},
        {"short test run", "exec \"%LAUNCHER%\" check /bin/true", m_launcher},
        {"child", "\"%INNER%\" \"%MARK%\"\nexit 0", m_inner},
        {"left behind", "( exec \"%INNER%\" \"%MARK%\" ) &\nexit 0", m_inner},
        {"no-program", "dirname \"$0\" >/dev/null\nexit 0", QFileInfo(none).absoluteFilePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wrapper = script(c.name, (QByteArray("#!/bin/sh\n") + c.body + "\n").constData());
        const ProbedApplication probed = LaunchProbe(LaunchProbe::kFollowMs, GetParam()).probe(wrapper);
        EXPECT_EQ(probed.executable, c.application);
        EXPECT_EQ(probed.error, QString());
        EXPECT_TRUE(processesNaming({m_inner, m_launcher}).isEmpty());
    }
}

// An interpreter the wrapper becomes makes its script the application, and, traced, it is stopped at its exec
// before any of its code runs: here a program that writes at once to the file it is given, under an
// interpreter's name.
TEST_P(LearningTest, AWrapperThatBecomesAnInterpreterIsItsScript) {
    const QString interpreter = copyOf(QStringLiteral(WATCH_FIXTURE_PATH), "python3.");
    const QString app = QDir(m_outside.path()).filePath(QStringLiteral("app.py"));
    writeFile(app, QString());
    const QString wrapper = QDir(bin()).filePath(QStringLiteral("py-wrapper"));
    writeFile(wrapper, QStringLiteral("#!/bin/sh\nexec \"%1\" \"%2\"\n").arg(interpreter, app), true);
    const ProbedApplication probed = LaunchProbe(LaunchProbe::kFollowMs, GetParam()).probe(wrapper);
    EXPECT_EQ(probed.executable, app);
    if (traced()) {
        EXPECT_EQ(readAll(app), QByteArray()) << "the interpreter ran";
    }
    EXPECT_TRUE(processesNaming({interpreter}).isEmpty());
}

// A wrapper learned by the probe program on a system it makes first (see learn_probe.cpp): the application it
// found, and whether it ran.
std::pair<int, QString> learnOn(const QStringList& system, const QString& wrapper) {
    QProcess probe;
    probe.start(QStringLiteral(LEARN_PROBE_PATH), system + QStringList{wrapper});
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return {-1, QString()};
    }
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed()};
}

// The learning run's /tmp is a fresh one of its own even where something is mounted below the user's /tmp,
// which (as an ordinary user) is locked to the run's user namespace; and where the system refuses every
// namespace, the run shares the user's /tmp, as the README says, and still learns the application.
TEST_F(ProbeTest, ALearningRunsTmpIsItsOwnWhereTheSystemAllowsAny) {
    const QString tmpMark = QStringLiteral("/tmp/sentrel-probe-left-%1").arg(::getpid());
    const QString wrapper = script("tmp-wrapper", "#!/bin/sh\n"
                                                  "touch \"$HOME/touched\" /tmp/sentrel-probe-left-%PID%\n"
                                                  "exec \"%INNER%\" \"%MARK%\"\n");
    QTemporaryDir mountPoint(QStringLiteral("/tmp/sentrel-mounted-XXXXXX"));
    ASSERT_TRUE(mountPoint.isValid());
    {
        SCOPED_TRACE("a mount beneath /tmp");
        const auto [status, application] = learnOn({QStringLiteral("--mounted-beneath"), mountPoint.path()}, wrapper);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(application, m_inner);
        EXPECT_FALSE(QFileInfo::exists(tmpMark)) << "left in /tmp";
    }
    QFile::remove(tmpMark);
    {
        SCOPED_TRACE("no namespaces");
        const auto [status, application] = learnOn({QStringLiteral("--namespaces-refused")}, wrapper);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(application, m_inner);
        EXPECT_TRUE(QFileInfo::exists(tmpMark)) << "the run had a /tmp of its own where none is allowed";
    }
    QFile::remove(tmpMark);
    EXPECT_FALSE(QFileInfo::exists(QDir(m_home.path()).filePath(QStringLiteral("touched"))));
}

// What the probe gives for the real applications installed here, with how long it took and whatever was left
// in the home folder or running. Run by hand: --gtest_also_run_disabled_tests --gtest_filter=*RealApplications*
TEST_F(ProbeTest, DISABLED_RealApplications) {
    const char* entries[] = {"chromium",    "thunderbird", "libreoffice-writer", "org.gnome.Meld",
                             "firefox-esr", "gimp",        "org.xfce.mousepad",  "debian-xterm"};
    const QStringList programs = {"chrom", "thunderbird", "office", "meld", "firefox", "gimp", "mousepad", "xterm"};
    const QString tmpBefore = QDir(QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::Hidden).join('\n');
    for (const char* name : entries) {
        const QString item = QStringLiteral("/usr/share/applications/%1.desktop").arg(QLatin1String(name));
        const QList<pid_t> before = processesNaming(programs);
        QElapsedTimer clock;
        clock.start();
        const ProbedApplication probed = LaunchProbe().probe(item);
        const qint64 ms = clock.elapsed();
        QStringList left;
        for (const pid_t pid : processesNaming(programs)) {
            if (!before.contains(pid)) {
                left.append(QString::number(pid));
            }
        }
        const QStringList home = QDir(m_home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        std::printf("%-20s | %-45s | %6lld ms | home: %s | running: %s %s\n", name,
                    qPrintable(probed.found() ? probed.executable : probed.error), static_cast<long long>(ms),
                    qPrintable(home.join(',')), qPrintable(left.join(',')), qPrintable(probed.displayName));
    }
    QStringList newInTmp;
    for (const QString& entry : QDir(QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::Hidden)) {
        if (!tmpBefore.split('\n').contains(entry)) {
            newInTmp.append(entry);
        }
    }
    std::printf("new in /tmp meanwhile (any program's): %s\n", qPrintable(newInTmp.join(',')));
}

} // namespace
