#include "platform/OwnLaunches.h"
#include "platform/linux/ExecWatcher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SignalProcessControl.h"
#include "platform/linux/WatchList.h"

#include "support/ForkedProgram.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <functional>
#include <memory>
#include <optional>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Generous bounds for what must happen; a failing test waits this long, a passing one does not.
constexpr int kArrivalMs = 10000;
constexpr std::chrono::milliseconds kTestSweep{200};
// The looks after which a process the watcher has seen counts as older than a few looks.
constexpr int kLooksToAge = 5;

// A copy of the fixture program in the test's home. Its name is unique to the test: the watcher also
// matches programs by name, and tests running at the same time must not hold each other's programs.
QString copyFixture(const TempHome& home, const QString& name) {
    const QString path = home.path() + '/' + name + '-' + QFileInfo(home.path()).fileName();
    QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString nameOf(const QString& program) {
    return QFileInfo(program).fileName();
}

constexpr const char* kPython = "/usr/bin/python3";
const QString kSystemPath = QStringLiteral("/usr/bin:/bin");

QString writeExecutable(const QString& path, const QByteArray& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    QFile::setPermissions(path, QFileDevice::Permissions(0x7755));
    return path;
}

// A copy of the script fixture in `folder`, named uniquely as copyFixture names the program, with `firstLine` in
// place of its "#!" line when given.
QString copyScript(const QString& folder, const QString& name, const QByteArray& firstLine = {}) {
    QFile source(QStringLiteral(WATCH_SCRIPT_PATH));
    source.open(QIODevice::ReadOnly);
    QByteArray text = source.readAll();
    if (!firstLine.isEmpty()) {
        text = firstLine + text.mid(text.indexOf('\n'));
    }
    return writeExecutable(folder + '/' + name + '-' + QFileInfo(folder).fileName(), text);
}

// The process's state letter, with 'T' for a launch that is held (stopped, or frozen by the hold).
char stateOf(qint64 pid) {
    if (isHeld(pid)) {
        return 'T';
    }
    const std::optional<ProcessInfo> info = ProcProcessTable().process(pid);
    return info ? info->state : '-';
}

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kArrivalMs);
}

// The dynamic loader programs can be run with by hand, where this system keeps it.
QString dynamicLoader() {
    for (const char* path : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1", "/lib/ld-linux.so.2"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable()) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

// A line of the watcher thread's /proc status or sched file, such as "Cpus_allowed_list" or "se.slice";
// empty when the thread or the line is not there.
QString watcherThreadLine(const char* file, const QString& key) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "ExecWatcher") {
            continue;
        }
        QFile lines(tasks.filePath(task + '/' + QString::fromLatin1(file)));
        lines.open(QIODevice::ReadOnly);
        for (const QByteArray& line : lines.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && QString::fromLatin1(line.left(colon)).trimmed() == key) {
                return QString::fromLatin1(line.mid(colon + 1)).trimmed();
            }
        }
    }
    return {};
}

QString allowedCpusOfThisThread() {
    QFile status(QStringLiteral("/proc/thread-self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Cpus_allowed_list:")) {
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1)).trimmed();
        }
    }
    return {};
}

qint64 pidInMarker(const QString& marker) {
    QFile file(marker);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// Runs `body` in a forked child of the test and gives its exit code, or -1 when it did not end by itself
// within `seconds` (it is then killed) or was killed. The child may use only what a fork leaves working:
// no event loop of this program.
int exitCodeInChild(const std::function<int()>& body, int seconds = 30) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(static_cast<unsigned>(seconds));
        ::_exit(body());
    }
    if (child < 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A forked copy of the test that executes `program` with `arguments` when told to, and is killed (stopped or
// not) when the test ends. Until told, it runs the test's own program, as a launcher's child does between
// its fork and its exec.
class ForkedChild {
public:
    // With `newSession`, the child runs in a session of its own, whose id is its pid.
    ForkedChild(const QString& program, const QStringList& arguments, bool newSession = false) {
        int go[2];
        if (::pipe2(go, O_CLOEXEC) != 0) {
            return;
        }
        ExecArguments exec(program, arguments);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (newSession) {
                ::setsid();
            }
            char byte = 0;
            if (::read(go[0], &byte, 1) == 1) {
                ::execv(exec.file(), exec.argv());
            }
            ::_exit(127);
        }
        ::close(go[0]);
        m_go = go[1];
    }
    ~ForkedChild() {
        ::close(m_go);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    void execute() { [[maybe_unused]] const ssize_t written = ::write(m_go, "x", 1); }

private:
    pid_t m_pid = -1;
    int m_go = -1;
};

// A started fixture, killed (stopped or not) when the test ends, with the children it reported in markers.
class Fixture {
public:
    Fixture(const QString& program, const QString& marker, const QStringList& extra = {})
        : m_marker(marker), m_process(program, QStringList{marker} + extra) {}
    // Runs `command` with the marker after it, in `folder` and with PATH `path` when given.
    Fixture(const QStringList& command, const QString& marker, const QString& folder, const QString& path)
        : m_marker(marker),
          m_process(command.first(), command.mid(1) + QStringList{marker}, {folder, path, {}, false}) {}
    ~Fixture() {
        for (const QString& child : {m_marker + ".child", m_marker + ".again", m_marker + ".again.child"}) {
            if (const qint64 pid = pidInMarker(child); pid > 0) {
                SignalProcessControl().send(pid, ProcessControl::Signal::Terminate);
                SignalProcessControl().send(pid, ProcessControl::Signal::Continue);
            }
        }
    }
    qint64 pid() const { return m_process.pid(); }
    const QString& marker() const { return m_marker; }
    void kill() { m_process.kill(); }
    void tell(const QByteArray& line) { m_process.write(line); }

private:
    QString m_marker;
    ForkedProgram m_process;
};

// The notifications of a workspace, looked up by process id.
class Notifications {
public:
    explicit Notifications(Workspace& workspace)
        : m_launches(&workspace, &Workspace::willLaunch), m_ends(&workspace, &Workspace::didTerminate) {}

    std::optional<ApplicationLaunch> launchOf(qint64 pid) { return find(m_launches, pid); }
    std::optional<ApplicationLaunch> endOf(qint64 pid) { return find(m_ends, pid); }
    std::optional<ApplicationLaunch> waitForLaunch(qint64 pid) {
        eventually([&] { return launchOf(pid).has_value(); });
        return launchOf(pid);
    }
    std::optional<ApplicationLaunch> waitForEnd(qint64 pid) {
        eventually([&] { return endOf(pid).has_value(); });
        return endOf(pid);
    }
    int launchCount(qint64 pid) const { return count(m_launches, pid); }
    // Waits until the watcher has looked past everything that happened before the call: a launch of `command`
    // (a watched program, with a marker in `folder` after it) started now is reported, and then its end. The
    // watcher reports what it finds in the order it happened, so a report of anything earlier comes before
    // these: what has not been reported by then never will be. Each call is at least one look more. The pid
    // of the launch.
    qint64 settle(const QStringList& command, const QString& folder) {
        Fixture later(command, folder + QStringLiteral("/settled-%1").arg(++m_settled), folder, {});
        const qint64 pid = later.pid();
        EXPECT_TRUE(waitForLaunch(pid)) << "a later launch was never reported";
        later.kill();
        EXPECT_TRUE(waitForEnd(pid)) << "the end of a later launch was never reported";
        return pid;
    }
    // The pids of every launch reported, in order.
    QList<qint64> launchedPids() const {
        QList<qint64> pids;
        for (const QList<QVariant>& arguments : m_launches) {
            pids.append(arguments.at(0).value<ApplicationLaunch>().pid);
        }
        return pids;
    }
    // Launches reported as belonging to `path` (watched), or held, other than those of `expected`.
    QList<ApplicationLaunch> strayWatchedLaunches(const QString& path, const QList<qint64>& expected) const {
        QList<ApplicationLaunch> stray;
        for (const QList<QVariant>& arguments : m_launches) {
            const auto info = arguments.at(0).value<ApplicationLaunch>();
            const bool watched = info.path == path || info.held;
            if (watched && !expected.contains(info.pid)) {
                stray.append(info);
            }
        }
        return stray;
    }

private:
    static std::optional<ApplicationLaunch> find(const QSignalSpy& spy, qint64 pid) {
        for (const QList<QVariant>& arguments : spy) {
            const auto info = arguments.at(0).value<ApplicationLaunch>();
            if (info.pid == pid) {
                return info;
            }
        }
        return std::nullopt;
    }
    static int count(const QSignalSpy& spy, qint64 pid) {
        int n = 0;
        for (const QList<QVariant>& arguments : spy) {
            n += arguments.at(0).value<ApplicationLaunch>().pid == pid ? 1 : 0;
        }
        return n;
    }

    QSignalSpy m_launches;
    QSignalSpy m_ends;
    int m_settled = 0;
};

struct LayerCase {
    WatchLayer layer;
    const char* name;
};

void PrintTo(const LayerCase& layerCase, std::ostream* out) {
    *out << layerCase.name;
}

class WorkspaceLayer : public ::testing::TestWithParam<LayerCase> {
protected:
    void SetUp() override {
        if (GetParam().layer == WatchLayer::Connector && !LinuxWorkspace::connectorPermitted()) {
            GTEST_SKIP() << "this process may not subscribe to the process connector";
        }
        m_guarded = copyFixture(m_home, QStringLiteral("guarded-app"));
        m_workspace = std::make_unique<LinuxWorkspace>(WatchOptions{GetParam().layer, kTestSweep});
        m_workspace->setWatchedApplications({{nameOf(m_guarded), m_guarded}});
        m_notifications = std::make_unique<Notifications>(*m_workspace);
        m_workspace->start();
        ASSERT_EQ(m_workspace->activeLayers(), WatchLayers(GetParam().layer));
    }

    QString marker(const QString& name) const { return m_home.path() + '/' + name; }
    // See Notifications::settle; by a launch of `program`, the watched fixture unless told.
    qint64 settle(const QString& program = {}) {
        return m_notifications->settle({program.isEmpty() ? m_guarded : program}, m_home.path());
    }

    TempHome m_home;
    QString m_guarded;
    std::unique_ptr<LinuxWorkspace> m_workspace;
    std::unique_ptr<Notifications> m_notifications;
};

TEST_P(WorkspaceLayer, HoldsAWatchedLaunchAndReportsItsEnd) {
    Fixture app(m_guarded, marker("started"));

    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->name, nameOf(m_guarded));
    EXPECT_EQ(launch->path, m_guarded);
    EXPECT_EQ(launch->held, true);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));

    const qint64 pid = app.pid();
    app.kill();
    const std::optional<ApplicationLaunch> end = m_notifications->waitForEnd(pid);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->name, nameOf(m_guarded));
    EXPECT_EQ(end->path, m_guarded);
}

// While it waits for a launch to replace its program, the watcher moves off the CPU the launch runs on; it
// must come back to every CPU it may use, and never take one it may not.
TEST_P(WorkspaceLayer, WatcherThreadKeepsTheCpusItMayUse) {
    const QString allowed = allowedCpusOfThisThread();
    ASSERT_FALSE(allowed.isEmpty());
    for (int i = 0; i < 3; ++i) {
        Fixture app(m_guarded, marker(QStringLiteral("started-%1").arg(i)));
        ASSERT_TRUE(m_notifications->waitForLaunch(app.pid()));
    }
    EXPECT_TRUE(eventually([&] { return watcherThreadLine("status", "Cpus_allowed_list") == allowed; }))
        << watcherThreadLine("status", "Cpus_allowed_list").toStdString() << " against " << allowed.toStdString();
}

TEST(WorkspaceOneCpu, HoldsALaunchWhenThisProgramMayUseOneCpuOnly) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const QString allowed = allowedCpusOfThisThread();

    TempHome home;
    const QString program = copyFixture(home, QStringLiteral("guarded-app"));
    LinuxWorkspace workspace(WatchOptions{.sweepInterval = kTestSweep}); // its thread inherits the one CPU
    Notifications notifications(workspace);
    workspace.setWatchedApplications({{nameOf(program), program}});
    workspace.start();
    sched_setaffinity(0, sizeof before, &before);

    Fixture app(program, home.path() + "/started");
    EXPECT_TRUE(notifications.waitForLaunch(app.pid()));
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
    EXPECT_EQ(watcherThreadLine("status", "Cpus_allowed_list"), allowed);
}

// The watcher asks the scheduler for short time slices, so that a launch cannot run on past its wake-up;
// kernels before 6.12 have no slices of a chosen length.
TEST(WorkspaceScheduling, WatcherThreadRunsWithShortTimeSlices) {
    utsname system{};
    uname(&system);
    int major = 0;
    int minor = 0;
    std::sscanf(system.release, "%d.%d", &major, &minor);
    if (major < 6 || (major == 6 && minor < 12)) {
        GTEST_SKIP() << "this kernel has no time slices of a chosen length";
    }
    LinuxWorkspace workspace(WatchOptions{.sweepInterval = kTestSweep});
    workspace.start();
    ASSERT_TRUE(eventually([&] { return !watcherThreadLine("sched", "se.slice").isEmpty(); }));
    EXPECT_EQ(watcherThreadLine("sched", "se.slice").toLongLong(), 1000000);
}

TEST_P(WorkspaceLayer, NeverStopsNorReportsAnUnwatchedLaunch) {
    const QString freeApp = copyFixture(m_home, QStringLiteral("free-app"));
    Fixture free(freeApp, marker("free"));
    ASSERT_TRUE(eventually([&] { return QFile::exists(free.marker()); })) << "the unwatched program never ran";

    // A watched launch after it: once that is reported, the layer has looked past the unwatched one.
    Fixture guarded(m_guarded, marker("guarded"));
    ASSERT_TRUE(m_notifications->waitForLaunch(guarded.pid()));
    settle();
    // Settled where it was found: the main thread never hears of it.
    EXPECT_FALSE(m_notifications->launchOf(free.pid()));
    EXPECT_NE(stateOf(free.pid()), 'T');
    const qint64 pid = free.pid();
    free.kill();
    settle();
    EXPECT_FALSE(m_notifications->endOf(pid));
}

TEST_P(WorkspaceLayer, FollowsTheWatchedListChangedWhileRunning) {
    const QString second = copyFixture(m_home, QStringLiteral("second-app"));
    m_workspace->setWatchedApplications({{nameOf(second), second}});

    Fixture formerly(m_guarded, marker("formerly"));
    ASSERT_TRUE(eventually([&] { return QFile::exists(formerly.marker()); })) << "still held by the old list";
    Fixture now(second, marker("now"));
    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(now.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->held, true);
    EXPECT_TRUE(eventually([&] { return stateOf(now.pid()) == 'T'; }));
    EXPECT_NE(stateOf(formerly.pid()), 'T');
    if (const std::optional<ApplicationLaunch> old = m_notifications->launchOf(formerly.pid())) {
        EXPECT_EQ(old->held, false);
    }
}

TEST_P(WorkspaceLayer, ChildrenAndReexecutionOfAnApplicationAreNoLaunches) {
    Fixture app(m_guarded, marker("family"), {QStringLiteral("family")});
    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));

    // Let it go on, with whatever it started before its hold: it executes itself again under the same pid,
    // then starts a child running itself.
    launch->process->send(ProcessControl::Signal::Continue);
    const QString childMarker = marker("family.again.child");
    ASSERT_TRUE(eventually([&] { return pidInMarker(childMarker) > 0; }));
    const qint64 child = pidInMarker(childMarker);

    // A later launch of the same program is reported, so whatever the family did has been looked at.
    Fixture later(m_guarded, marker("later"));
    ASSERT_TRUE(m_notifications->waitForLaunch(later.pid()));
    const qint64 settled = settle();

    EXPECT_EQ(m_notifications->launchCount(app.pid()), 1);
    EXPECT_FALSE(m_notifications->launchOf(child));
    EXPECT_NE(stateOf(child), 'T');
    EXPECT_TRUE(m_notifications->strayWatchedLaunches(m_guarded, {app.pid(), later.pid(), settled}).isEmpty());
}

TEST_P(WorkspaceLayer, ReadingTheWatchedFileIsNoLaunch) {
    for (int i = 0; i < 3; ++i) {
        QFile file(m_guarded);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().isEmpty());
    }
    const qint64 settled = settle();

    Fixture app(m_guarded, marker("started"));
    ASSERT_TRUE(m_notifications->waitForLaunch(app.pid()));
    EXPECT_TRUE(m_notifications->strayWatchedLaunches(m_guarded, {settled, app.pid()}).isEmpty());
}

TEST_P(WorkspaceLayer, StoppedServiceHoldsAndReportsNothingUntilStartedAgain) {
    m_workspace->stop();
    EXPECT_FALSE(m_workspace->isRunning());
    Fixture unseen(m_guarded, marker("unseen"));
    ASSERT_TRUE(eventually([&] { return QFile::exists(unseen.marker()); })) << "held while the service was stopped";
    EXPECT_NE(stateOf(unseen.pid()), 'T');

    // Started again, it holds new launches; what ran while it was stopped is no launch, reported neither while
    // stopped nor since.
    m_workspace->start();
    Fixture seen(m_guarded, marker("seen"));
    ASSERT_TRUE(m_notifications->waitForLaunch(seen.pid()));
    EXPECT_TRUE(eventually([&] { return stateOf(seen.pid()) == 'T'; }));
    settle();
    EXPECT_FALSE(m_notifications->launchOf(unseen.pid()));
    EXPECT_NE(stateOf(unseen.pid()), 'T');
}

TEST_P(WorkspaceLayer, HoldsAHardLinkUnderTheNameOfItsWatchedEntry) {
    // Another name for the same file, in another folder: the same program.
    QDir().mkpath(m_home.path() + "/elsewhere");
    const QString link = m_home.path() + "/elsewhere/renamed";
    ASSERT_EQ(::link(QFile::encodeName(m_guarded).constData(), QFile::encodeName(link).constData()), 0);
    Fixture app(link, marker("linked"));

    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->held, true);
    EXPECT_EQ(launch->name, "renamed");
    EXPECT_EQ(launch->entryName, nameOf(m_guarded));
    EXPECT_EQ(launch->path, m_guarded);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
}

TEST_P(WorkspaceLayer, HoldsAProgramRunByTheDynamicLoader) {
    const QString loader = dynamicLoader();
    if (loader.isEmpty()) {
        GTEST_SKIP() << "no dynamic loader at a known place";
    }
    ForkedProgram app(loader, {m_guarded, marker("loaded")});
    ASSERT_TRUE(app.started());
    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->held, true);
    EXPECT_EQ(launch->name, nameOf(m_guarded));
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
}

// An application written as a script is held however its script is run, and named by it: the kernel runs it
// through its "#!" line (found on PATH or not, and in place by the very shell that runs it), its interpreter is
// given it (after an option, or by a path relative to another folder), env runs the interpreter, or a shim of a
// version manager hands it on. Once let go, it runs on as the one launch it is, through whatever hands it on.
TEST_P(WorkspaceLayer, HoldsAScriptHoweverItIsRun) {
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        GTEST_SKIP() << "no " << kPython;
    }
    const QString home = m_home.path();
    const QString script = copyScript(home, QStringLiteral("guarded-script"));
    const QString throughEnv = copyScript(home, QStringLiteral("env-script"), "#!/usr/bin/env python3");
    const QString shellScript = writeExecutable(home + "/shell-script-" + QFileInfo(home).fileName(),
                                                "#!/bin/sh\necho $$ > \"$1\"\nread line\n");
    QDir().mkpath(home + "/shims");
    writeExecutable(home + "/shims/python3", "#!/bin/sh\nexec /usr/bin/python3 \"$@\"\n");
    QDir().mkpath(home + "/elsewhere");
    m_workspace->setWatchedApplications(
        {{nameOf(script), script}, {nameOf(throughEnv), throughEnv}, {nameOf(shellScript), shellScript}});

    struct Way {
        const char* name;
        QString entry;
        QStringList command; // the marker follows
        QString folder;
        QString path;
    };
    const QString python = QString::fromLatin1(kPython);
    const std::vector<Way> ways = {
        {"directly", script, {script}, home, kSystemPath},
        {"found on PATH", script, {"/usr/bin/env", "PATH=" + home + ':' + kSystemPath, nameOf(script)}, home, {}},
        {"by its interpreter", script, {python, script}, home, {}},
        {"by its interpreter after an option", script, {python, "-s", script}, home, {}},
        {"by a relative path from another folder", script, {python, "../" + nameOf(script)}, home + "/elsewhere", {}},
        {"through env", throughEnv, {throughEnv}, home, kSystemPath},
        {"through env and a shim", throughEnv, {throughEnv}, home, home + "/shims:" + kSystemPath},
        {"in place by the shell that runs it",
         shellScript,
         {"/bin/sh", "-c", "exec \"$0\" \"$1\"", shellScript},
         home,
         {}},
    };
    std::vector<std::unique_ptr<Fixture>> runs;
    for (const Way& way : ways) {
        runs.push_back(
            std::make_unique<Fixture>(way.command, marker(QString::fromLatin1(way.name)), way.folder, way.path));
    }
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        const Fixture& run = *runs[i];
        const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(run.pid());
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->held, true);
        EXPECT_EQ(launch->name, nameOf(ways[i].entry));
        EXPECT_EQ(launch->path, ways[i].entry);
        EXPECT_TRUE(eventually([&] { return stateOf(run.pid()) == 'T'; }));
        launch->process->send(ProcessControl::Signal::Continue);
        EXPECT_TRUE(eventually([&] { return QFile::exists(run.marker()); }));
    }
    settle(script);
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        EXPECT_EQ(m_notifications->launchCount(runs[i]->pid()), 1);
        EXPECT_FALSE(m_notifications->endOf(runs[i]->pid()));
        EXPECT_NE(stateOf(runs[i]->pid()), 'T');
    }
}

// A shell's child seen between its fork and its exec runs its parent's program: when it executes a shell script,
// the program stays the same, and only the script it runs tells the launch.
TEST_P(WorkspaceLayer, HoldsAShellScriptExecutedByAShellSeenBeforeIt) {
    const QString shellScript = writeExecutable(m_home.path() + "/shell-script-" + QFileInfo(m_home.path()).fileName(),
                                                "#!/bin/sh\necho $$ > \"$1\"\nread line\n");
    m_workspace->setWatchedApplications({{nameOf(shellScript), shellScript}, {nameOf(m_guarded), m_guarded}});
    // A background child reads /dev/null unless told otherwise: it is given the test's line on descriptor 3.
    Fixture shell({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   QStringLiteral("exec 3<&0; ( read go <&3; exec \"$0\" \"$1\" <&3 ) & wait"), shellScript},
                  marker("shell"), m_home.path(), {});
    std::vector<pid_t> children;
    ASSERT_TRUE(eventually([&] { return (children = ProcReader().children(shell.pid())).size() == 1; }));
    const pid_t child = children.front();
    const auto endChild = qScopeGuard([child] { ::kill(child, SIGKILL); });
    // Once a later launch is reported, every layer has looked past the shell's child; a few looks more make it
    // older than a few looks.
    Fixture later(m_guarded, marker("later"));
    ASSERT_TRUE(m_notifications->waitForLaunch(later.pid()));
    for (int look = 0; look < kLooksToAge; ++look) {
        settle();
    }

    shell.tell("go\n");
    // Far below the interval of the look at every process (kTestSweep times a few dozen).
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_notifications->launchOf(child).has_value(); }, 4000));
    EXPECT_TRUE(eventually([&] { return stateOf(child) == 'T'; }));
    EXPECT_FALSE(m_notifications->launchOf(shell.pid()));
}

// An older data file may name a shell, an interpreter or env as the protected program: none of them is ever
// held, nor anything a shell or interpreter runs but a watched script.
TEST_P(WorkspaceLayer, NeverTakesAShellOrInterpreterForAWatchedProgram) {
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        GTEST_SKIP() << "no " << kPython;
    }
    const QString python = QString::fromLatin1(kPython);
    const QString shell = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    const QString interpreter = QFileInfo(python).canonicalFilePath();
    const QString script = copyScript(m_home.path(), QStringLiteral("guarded-script"));
    const QString other = copyScript(m_home.path(), QStringLiteral("other-script"));
    m_workspace->setWatchedApplications({{nameOf(shell), shell},
                                         {nameOf(interpreter), interpreter},
                                         {QStringLiteral("env"), QStringLiteral("/usr/bin/env")},
                                         {nameOf(script), script},
                                         {nameOf(m_guarded), m_guarded}});
    // A watcher that took them for the program would hold every shell and interpreter started on the machine
    // meanwhile: each such launch is let go as soon as it is reported, and at the end nothing is watched any more
    // and what was held by then is let go, so that nothing outside the test stays held (or is ended by the stop).
    QObject::connect(m_workspace.get(), &Workspace::willLaunch, [this](const ApplicationLaunch& info) {
        if (info.held && info.path != m_guarded) {
            info.process->send(ProcessControl::Signal::Continue);
        }
    });
    const auto letStraysGo = qScopeGuard([this] {
        m_workspace->setWatchedApplications({});
        QTest::qWait(50);
    });

    // Each writes its marker, then waits.
    const QString shellCommand = QStringLiteral("echo > \"$0\"; read line");
    const std::vector<QStringList> commands = {
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), shellCommand},
        {QStringLiteral("/usr/bin/env"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), shellCommand},
        {python, QStringLiteral("-c"), QStringLiteral("import sys, time; open(sys.argv[1], 'w'); time.sleep(600)")},
        {python, other},
        {other},
    };
    std::vector<std::unique_ptr<Fixture>> runs;
    for (const QStringList& command : commands) {
        runs.push_back(std::make_unique<Fixture>(command, marker(QStringLiteral("free-%1").arg(runs.size())),
                                                 m_home.path(), kSystemPath));
        ASSERT_TRUE(eventually([&] { return QFile::exists(runs.back()->marker()); }))
            << command.join(' ').toStdString();
    }
    // A watched launch after them: once that is reported, the layer has looked past them.
    Fixture guarded(m_guarded, marker("guarded"));
    ASSERT_TRUE(m_notifications->waitForLaunch(guarded.pid()));
    settle();
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(commands[i].join(' ').toStdString());
        EXPECT_FALSE(m_notifications->launchOf(runs[i]->pid()));
        EXPECT_NE(stateOf(runs[i]->pid()), 'T');
    }
}

// A child of a script's application that runs the script again, forked or through the interpreter (as
// multiprocessing does), is no new launch, as a child running its parent's program is not.
TEST_P(WorkspaceLayer, ChildrenRunningTheScriptAgainAreNoLaunches) {
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        GTEST_SKIP() << "no " << kPython;
    }
    const QString script = copyScript(m_home.path(), QStringLiteral("guarded-script"));
    m_workspace->setWatchedApplications({{nameOf(script), script}});
    Fixture app(script, marker("family"), {QStringLiteral("family")});
    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));

    launch->process->send(ProcessControl::Signal::Continue);
    ASSERT_TRUE(eventually([&] { return pidInMarker(app.marker() + ".child") > 0; }));
    ASSERT_TRUE(eventually([&] { return pidInMarker(app.marker() + ".again") > 0; }));
    const qint64 forked = pidInMarker(app.marker() + ".child");
    const qint64 again = pidInMarker(app.marker() + ".again");

    // A later launch of the same script is reported, so whatever the family did has been looked at.
    Fixture later(script, marker("later"));
    ASSERT_TRUE(m_notifications->waitForLaunch(later.pid()));
    const qint64 settled = settle(script);

    EXPECT_EQ(m_notifications->launchCount(app.pid()), 1);
    for (const qint64 child : {forked, again}) {
        EXPECT_FALSE(m_notifications->launchOf(child));
        EXPECT_NE(stateOf(child), 'T');
    }
    EXPECT_TRUE(m_notifications->strayWatchedLaunches(script, {app.pid(), later.pid(), settled}).isEmpty());
}

// Sentrel's own launches (learning what an application runs) run in sessions of their own, which are never
// held; the same program in a session that is not registered is.
TEST_P(WorkspaceLayer, NeverHoldsAProgramInASessionOfSentrelsOwnLaunches) {
    ForkedChild own(m_guarded, {marker("own")}, true);
    ForkedChild stranger(m_guarded, {marker("stranger")}, true);
    ASSERT_GT(own.pid(), 0);
    ASSERT_GT(stranger.pid(), 0);
    OwnLaunches::add(own.pid());
    own.execute();
    ASSERT_TRUE(eventually([&] { return QFile::exists(marker("own")); }));

    stranger.execute();
    ASSERT_TRUE(m_notifications->waitForLaunch(stranger.pid()));
    EXPECT_TRUE(eventually([&] { return stateOf(stranger.pid()) == 'T'; }));
    settle();
    EXPECT_FALSE(m_notifications->launchOf(own.pid()));
    EXPECT_NE(stateOf(own.pid()), 'T');
    OwnLaunches::remove(own.pid());
}

void startAndEndProcesses(int count) {
    for (int i = 0; i < count; ++i) {
        if (const pid_t child = ::fork(); child == 0) {
            ::_exit(0);
        } else if (child > 0) {
            ::waitpid(child, nullptr, 0);
        }
    }
}

// After a restart every running program is known as it is. The pids handed out since the last look may
// reach around a program that ran all along, as they do when the pid numbers wrap around (the kernel skips
// the pid of a live process); it is still the same process, no launch, and is never stopped. The pids are
// made to wrap here by setting the last pid handed out, which needs root.
TEST_P(WorkspaceLayer, NeverTakesARunningProgramForALaunchWhenPidsAreHandedOutAroundIt) {
    m_workspace->stop();
    Fixture running(m_guarded, marker("running"));
    ASSERT_TRUE(eventually([&] { return QFile::exists(running.marker()); }));
    startAndEndProcesses(64); // the watcher starts looking well past the program's pid
    m_workspace->start();
    ASSERT_EQ(m_workspace->activeLayers(), WatchLayers(GetParam().layer));

    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (::geteuid() != 0 || !lastPid.open(QIODevice::WriteOnly) ||
        lastPid.write(QByteArray::number(running.pid())) <= 0 || !lastPid.flush()) {
        GTEST_SKIP() << "the last pid handed out cannot be set here";
    }
    lastPid.close();
    startAndEndProcesses(4);
    // The open watch looks at the pids handed out when the file is opened; the sweep looks at them anyway.
    QFile file(m_guarded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.close();
    settle();

    EXPECT_FALSE(m_notifications->launchOf(running.pid()));
    EXPECT_NE(stateOf(running.pid()), 'T');
}

// A process seen between its fork and its exec runs its parent's program. When it executes the watched
// program later, that is held within a few looks: not left to the look at every process, which comes only
// every few dozen intervals.
TEST_P(WorkspaceLayer, HoldsAnExecByAProcessSeenBeforeIt) {
    ForkedChild child(m_guarded, {marker("forked")});
    ASSERT_GT(child.pid(), 0);
    // Once a later launch is reported, every layer has looked past the child; a few looks more make it older
    // than a few looks when it executes.
    Fixture later(m_guarded, marker("later"));
    ASSERT_TRUE(m_notifications->waitForLaunch(later.pid()));
    for (int look = 0; look < kLooksToAge; ++look) {
        settle();
    }

    child.execute();
    // Far below the interval of the look at every process (kTestSweep times a few dozen).
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_notifications->launchOf(child.pid()).has_value(); }, 4000));
    EXPECT_TRUE(eventually([&] { return stateOf(child.pid()) == 'T'; }));
}

// A process that runs another program for a while (a shell that waits, then executes the application, as a
// launcher's script may) is held at the next look once it executes the watched program, on every layer: also on
// the look at the processes alone, which then asks every process what it runs at each look.
TEST_P(WorkspaceLayer, HoldsAnExecByAProcessThatRanAnotherProgramBefore) {
    Fixture shell(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("read go; exec \"$0\" \"$1\""), m_guarded},
        marker("shell"), m_home.path(), {});
    // Once a later launch is reported, every layer has looked past the shell; a few looks more make it older
    // than a few looks.
    Fixture later(m_guarded, marker("later"));
    ASSERT_TRUE(m_notifications->waitForLaunch(later.pid()));
    for (int look = 0; look < kLooksToAge; ++look) {
        settle();
    }

    shell.tell("go\n");
    // Far below the interval of the look at every process (kTestSweep times a few dozen).
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_notifications->launchOf(shell.pid()).has_value(); }, 4000));
    EXPECT_TRUE(eventually([&] { return stateOf(shell.pid()) == 'T'; }));
}

// A copy of the dynamic loader under a name of its own runs the watched program as the loader itself does: the
// process is judged by the program it maps and executes, not by the loader's name.
TEST_P(WorkspaceLayer, HoldsAProgramRunByACopyOfTheDynamicLoader) {
    const QString loader = dynamicLoader();
    if (loader.isEmpty()) {
        GTEST_SKIP() << "no dynamic loader at a known place";
    }
    const QString runner = m_home.path() + "/runner-" + QFileInfo(m_home.path()).fileName();
    ASSERT_TRUE(QFile::copy(loader, runner));
    QFile::setPermissions(runner, QFileDevice::Permissions(0x7755));
    const QString freeApp = copyFixture(m_home, QStringLiteral("free-app"));

    Fixture free({runner, freeApp}, marker("free"), m_home.path(), {});
    Fixture app({runner, m_guarded}, marker("renamed"), m_home.path(), {});
    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->held, true);
    EXPECT_EQ(launch->name, nameOf(m_guarded));
    EXPECT_EQ(launch->path, m_guarded);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
    // The same copy running another program is no launch.
    EXPECT_TRUE(eventually([&] { return QFile::exists(free.marker()); }));
    settle();
    EXPECT_FALSE(m_notifications->launchOf(free.pid()));
    EXPECT_NE(stateOf(free.pid()), 'T');
}

// A script or an archive run by its interpreter is held whatever its mode: the interpreter only reads it (Debian
// installs jars and many scripts 0644), and adding it stores just that file. The interpreters themselves, running
// code of their own, stay free.
TEST_P(WorkspaceLayer, HoldsAScriptRunByItsInterpreterWhateverItsMode) {
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    struct Language {
        const char* name;
        QString interpreter;
        QStringList options;
        QByteArray source; // writes its pid to the file its first argument names, then waits
        const char* suffix;
    };
    QFile python(QStringLiteral(WATCH_SCRIPT_PATH));
    ASSERT_TRUE(python.open(QIODevice::ReadOnly));
    std::vector<Language> languages = {
        {"python3", QStringLiteral("/usr/bin/python3"), {}, python.readAll(), ".py"},
        {"perl",
         QStringLiteral("/usr/bin/perl"),
         {},
         "open(my $f, '>', $ARGV[0]); print $f $$; close $f; sleep 3600 while 1;\n",
         ".pl"},
        {"tclsh",
         QStringLiteral("/usr/bin/tclsh"),
         {},
         "set f [open [lindex $argv 0] w]; puts $f [pid]; close $f; vwait forever\n",
         ".tcl"},
        {"sh", QStringLiteral("/bin/sh"), {}, "echo $$ > \"$1\"\nread line\n", ".sh"},
        {"java", java, {QStringLiteral("-jar")}, {}, ".jar"},
    };
    struct Run {
        std::string name;
        QString script;
        std::unique_ptr<Fixture> fixture;
    };
    std::vector<Run> runs;
    QList<WatchedApplication> watched;
    for (const Language& language : languages) {
        ASSERT_TRUE(QFileInfo(language.interpreter).isExecutable())
            << language.name << " is missing: scripts/install-deps.sh --tests installs it";
        for (const int mode : {0644, 0755}) {
            const QString run = QStringLiteral("%1 %2").arg(QLatin1String(language.name)).arg(mode, 0, 8);
            const QString script = QStringLiteral("%1/app-%2-%3%4")
                                       .arg(m_home.path(), QString(run).replace(' ', '-'),
                                            QFileInfo(m_home.path()).fileName(), QLatin1String(language.suffix));
            if (language.source.isEmpty()) {
#ifdef WATCH_JAR_PATH
                ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_JAR_PATH), script));
#else
                FAIL() << "no jar was built: scripts/install-deps.sh --tests installs the JDK";
#endif
            } else {
                QFile file(script);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(language.source);
            }
            ASSERT_TRUE(::chmod(QFile::encodeName(script).constData(), static_cast<mode_t>(mode)) == 0);
            watched.append({nameOf(script), script});
            runs.push_back({run.toStdString(), script, nullptr});
        }
    }
    m_workspace->setWatchedApplications(watched);
    size_t at = 0;
    for (const Language& language : languages) {
        for (int i = 0; i < 2; ++i, ++at) {
            runs[at].fixture = std::make_unique<Fixture>(
                QStringList{language.interpreter} + language.options + QStringList{runs[at].script},
                marker(QString::fromStdString(runs[at].name).replace(' ', '-')), m_home.path(), QString());
        }
    }
    // Each interpreter running code of its own, while its scripts are watched.
    Fixture pythonCode({QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                        QStringLiteral("import sys, time; open(sys.argv[1], 'w'); time.sleep(600)")},
                       marker("python-code"), m_home.path(), {});
    Fixture perlCode(
        {QStringLiteral("/usr/bin/perl"), QStringLiteral("-e"), QStringLiteral("open(F, '>', $ARGV[0]); sleep 600")},
        marker("perl-code"), m_home.path(), {});
    ForkedProgram version(java, {QStringLiteral("-version")});
    ASSERT_TRUE(version.started());
    const qint64 versionPid = version.pid();

    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(run.fixture->pid());
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->held, true);
        EXPECT_EQ(launch->name, nameOf(run.script));
        EXPECT_EQ(launch->path, run.script);
        EXPECT_TRUE(eventually([&] { return stateOf(run.fixture->pid()) == 'T'; }));
    }
    EXPECT_TRUE(version.waitForFinished(kArrivalMs));
    EXPECT_EQ(version.exitCode(), 0);
    for (const Fixture* free : {&pythonCode, &perlCode}) {
        EXPECT_TRUE(eventually([&] { return QFile::exists(free->marker()); })) << free->marker().toStdString();
    }
    // By a launch of the first watched script, as its interpreter runs it (its mode may not let it run alone).
    m_notifications->settle(QStringList{languages.front().interpreter} + languages.front().options +
                                QStringList{runs.front().script},
                            m_home.path());
    for (const qint64 pid : {pythonCode.pid(), perlCode.pid(), versionPid}) {
        EXPECT_FALSE(m_notifications->launchOf(pid)) << pid;
    }
    EXPECT_NE(stateOf(pythonCode.pid()), 'T');
    EXPECT_NE(stateOf(perlCode.pid()), 'T');
}

// A Java application started by its main class and class path (as its own launcher script starts it, or by hand)
// is held as one started with -jar: by the watched archive that holds its main class. The same class run from an
// archive nobody protects stays free.
TEST_P(WorkspaceLayer, HoldsAJavaApplicationRunByItsMainClass) {
#ifndef WATCH_JAR_PATH
    FAIL() << "no jar was built: scripts/install-deps.sh --tests installs the JDK";
#else
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    ASSERT_FALSE(java.isEmpty()) << "scripts/install-deps.sh --tests installs the JDK";
    const QString folder = m_home.path() + "/lib";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString archive = folder + "/watched-" + QFileInfo(m_home.path()).fileName() + ".jar";
    const QString other = m_home.path() + "/free.jar";
    for (const QString& copy : {archive, other}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_JAR_PATH), copy));
        ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
    }
    // The guarded program stays watched for the later launch that shows the free class was judged.
    m_workspace->setWatchedApplications({{nameOf(archive), archive}, {nameOf(m_guarded), m_guarded}});

    Fixture held({java, QStringLiteral("-Xshare:auto"), QStringLiteral("-classpath"),
                  m_home.path() + "/missing:lib/" + QFileInfo(archive).fileName(), QStringLiteral("WatchJar")},
                 marker("main-class"), m_home.path(), QString());
    Fixture free({java, QStringLiteral("-cp"), other, QStringLiteral("WatchJar")}, marker("free-class"), m_home.path(),
                 QString());

    const std::optional<ApplicationLaunch> launch = m_notifications->waitForLaunch(held.pid());
    ASSERT_TRUE(launch);
    EXPECT_TRUE(launch->held);
    EXPECT_EQ(launch->path, archive);
    EXPECT_TRUE(eventually([&] { return stateOf(held.pid()) == 'T'; }));
    EXPECT_TRUE(eventually([&] { return QFile::exists(free.marker()); }));
    settle();
    EXPECT_FALSE(m_notifications->launchOf(free.pid()));
    EXPECT_NE(stateOf(free.pid()), 'T');
    // Only the process events see the launch as it starts; the open watch and the sweep find it once it has opened its
    // archive or within a look, by which time a virtual machine may be in its main method.
    if (GetParam().layer == WatchLayer::Connector) {
        EXPECT_FALSE(QFile::exists(held.marker()));
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Layers, WorkspaceLayer,
                         ::testing::Values(LayerCase{WatchLayer::Connector, "Connector"},
                                           LayerCase{WatchLayer::OpenWatch, "OpenWatch"},
                                           LayerCase{WatchLayer::Sweep, "Sweep"}),
                         [](const ::testing::TestParamInfo<LayerCase>& testInfo) { return testInfo.param.name; });

// The layers together, as the program runs them.
class WorkspaceAllLayers : public ::testing::Test {
protected:
    WorkspaceAllLayers() : m_workspace(WatchOptions{.sweepInterval = kTestSweep}), m_notifications(m_workspace) {}

    TempHome m_home;
    LinuxWorkspace m_workspace;
    Notifications m_notifications;
};

TEST_F(WorkspaceAllLayers, ReportsTheDesktopEntryOfAWatchedProgram) {
    const QString program = copyFixture(m_home, QStringLiteral("guarded app"));
    const QString entry = m_home.dataHome() + "/guarded.desktop";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Guarded\nExec=env GREETING=hi \"" + program.toUtf8() +
               "\" %U\n");
    file.close();
    m_workspace.setWatchedApplications({{nameOf(program), entry}});
    m_workspace.start();

    Fixture app(program, m_home.path() + "/started");
    const std::optional<ApplicationLaunch> launch = m_notifications.waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->name, nameOf(program));
    EXPECT_EQ(launch->path, entry);
    EXPECT_EQ(launch->held, true);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
}

TEST_F(WorkspaceAllLayers, HoldsAProgramByItsProcessNameAlone) {
    // The entry leads to no executable, but a process of the watched name is still the watched application.
    const QString program = copyFixture(m_home, QStringLiteral("named-app"));
    const QString entry = m_home.path() + "/missing.desktop";
    m_workspace.setWatchedApplications({{nameOf(program), entry}});
    m_workspace.start();

    Fixture app(program, m_home.path() + "/started");
    const std::optional<ApplicationLaunch> launch = m_notifications.waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->path, entry);
    EXPECT_EQ(launch->held, true);
    EXPECT_TRUE(eventually([&] { return stateOf(app.pid()) == 'T'; }));
}

TEST_F(WorkspaceAllLayers, JudgesAtItsFirstStartWhatStartedSinceTheProgramAndWhatWasLeftStopped) {
    const QString program = copyFixture(m_home, QStringLiteral("guarded-app"));
    // Started after this program, before the watcher: a launch during the program's start-up.
    Fixture early(program, m_home.path() + "/early");
    // A launch that an earlier run of the program held and could not settle before it was killed: stopped,
    // with the child it had started.
    Fixture left(program, m_home.path() + "/left", {QStringLiteral("spawn")});
    ASSERT_TRUE(eventually([&] { return pidInMarker(left.marker() + ".child") > 0; }));
    const qint64 child = pidInMarker(left.marker() + ".child");
    SignalProcessControl().send(left.pid(), ProcessControl::Signal::Stop);
    ASSERT_TRUE(eventually([&] { return stateOf(left.pid()) == 'T'; }));

    m_workspace.setWatchedApplications({{nameOf(program), program}});
    m_workspace.start();

    const std::optional<ApplicationLaunch> earlyLaunch = m_notifications.waitForLaunch(early.pid());
    ASSERT_TRUE(earlyLaunch);
    EXPECT_EQ(earlyLaunch->held, true);
    EXPECT_TRUE(eventually([&] { return stateOf(early.pid()) == 'T'; }));

    const std::optional<ApplicationLaunch> leftLaunch = m_notifications.waitForLaunch(left.pid());
    ASSERT_TRUE(leftLaunch);
    EXPECT_EQ(leftLaunch->held, true);
    EXPECT_FALSE(m_notifications.launchOf(child)); // a helper child, held with its parent
    EXPECT_TRUE(eventually([&] { return stateOf(child) == 'T'; }));

    // Refusing the launch ends what it had started as well.
    const auto process = leftLaunch->process;
    ASSERT_TRUE(process);
    const qint64 leftPid = left.pid();
    EXPECT_TRUE(process->send(ProcessControl::Signal::Kill));
    EXPECT_TRUE(eventually([&] { return stateOf(child) == '-' || stateOf(child) == 'Z'; }));
    EXPECT_TRUE(m_notifications.waitForEnd(leftPid));
}

TEST_F(WorkspaceAllLayers, HoldsALaunchWithTheChildrenItStartedBeforeItsStop) {
    const QString program = copyFixture(m_home, QStringLiteral("guarded-app"));
    m_workspace.setWatchedApplications({{nameOf(program), program}});
    m_workspace.start();
    // A hold lands some time after the exec: here the launch gets to start a child first, as a busy
    // machine allows.
    Fixture app(program, m_home.path() + "/app", {QStringLiteral("spawn")});
    const std::optional<ApplicationLaunch> launch = m_notifications.waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    const auto process = launch->process;
    ASSERT_TRUE(process);
    // Whatever it started before the stop is stopped too, and lets go only with it.
    const qint64 child = pidInMarker(app.marker() + ".child");
    if (child > 0) {
        EXPECT_TRUE(eventually([&] { return stateOf(child) == 'T'; }));
    }
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    ASSERT_TRUE(eventually([&] { return pidInMarker(app.marker() + ".child") > 0; }));
    EXPECT_NE(stateOf(pidInMarker(app.marker() + ".child")), 'T');
}

TEST_F(WorkspaceAllLayers, EndsAHeldLaunchWhoseNotificationStopOvertook) {
    const QString program = copyFixture(m_home, QStringLiteral("guarded-app"));
    m_workspace.setWatchedApplications({{nameOf(program), program}});
    m_workspace.start();

    Fixture app(program, m_home.path() + "/started");
    // The hold happens on the watcher's thread; the notification waits for the main thread, which is
    // kept from it here until the service has been stopped.
    for (int i = 0; i < 1000 && stateOf(app.pid()) != 'T'; ++i) {
        QThread::msleep(5);
    }
    ASSERT_EQ(stateOf(app.pid()), 'T');
    const qint64 pid = app.pid();
    m_workspace.stop();

    // It never ran its own code, and no lock will ever be shown for it: it may not run now either.
    EXPECT_TRUE(eventually([&] { return stateOf(pid) == '-' || stateOf(pid) == 'Z'; }));
    EXPECT_FALSE(m_notifications.launchOf(pid));
}

// A launcher that starts the application again when it ends, as LibreOffice's does once after it set up a new
// profile. How the first start was settled, and how long before it the launcher began, decide whether the restart
// is locked again.
struct RestartCase {
    const char* name;
    ProcessControl::Signal settled; // what the lock did with the first start
    const char* before;             // what the launcher does before its first start
    std::chrono::milliseconds restartWindow;
    bool restartHeld;
};

void PrintTo(const RestartCase& restartCase, std::ostream* out) {
    *out << restartCase.name;
}

class WorkspaceRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(WorkspaceRestart, ALauncherRestartingALetRunStartIsNotLockedAgain) {
    const RestartCase& restart = GetParam();
    TempHome home;
    LinuxWorkspace workspace(WatchOptions{.sweepInterval = kTestSweep, .restartWindow = restart.restartWindow});
    Notifications notifications(workspace);
    const QString program = copyFixture(home, QStringLiteral("restarted-app"));
    workspace.setWatchedApplications({{nameOf(program), program}});
    workspace.start();

    const QString script =
        QString::fromLatin1(restart.before) + QStringLiteral("; \"$1\" \"$2.first\" linger; \"$1\" \"$2.second\"");
    Fixture launcher({QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), program},
                     home.path() + "/app", home.path(), kSystemPath);
    // Whatever is held or runs of it at the end goes, whatever the test found.
    const auto cleanUp = qScopeGuard([&] {
        for (const qint64 pid : notifications.launchedPids()) {
            notifications.launchOf(pid)->process->send(ProcessControl::Signal::Kill);
        }
        if (const qint64 pid = pidInMarker(launcher.marker() + ".second"); pid > 0) {
            SignalProcessControl().send(pid, ProcessControl::Signal::Kill);
        }
    });
    ASSERT_TRUE(eventually([&] { return !notifications.launchedPids().isEmpty(); }));
    const qint64 first = notifications.launchedPids().first();
    const auto firstProcess = notifications.launchOf(first)->process;
    ASSERT_TRUE(firstProcess);
    ASSERT_TRUE(eventually([&] { return stateOf(first) == 'T'; }));
    firstProcess->send(restart.settled);

    std::optional<ApplicationLaunch> second;
    const auto secondNotified = [&] {
        const QList<qint64> pids = notifications.launchedPids();
        if (pids.size() > 1) {
            second = notifications.launchOf(pids.at(1));
        }
        return second.has_value();
    };
    if (restart.restartHeld) {
        // The restart may write its marker before it is held: what is asserted is its notification.
        ASSERT_TRUE(eventually(secondNotified));
        EXPECT_EQ(second->held, true);
        const qint64 pid = second->pid;
        EXPECT_TRUE(eventually([&] { return stateOf(pid) == 'T'; }));
    } else {
        // A notification of the restart, which must not come, ends the wait at once as well.
        ASSERT_TRUE(eventually([&] { return secondNotified() || pidInMarker(launcher.marker() + ".second") > 0; }));
        const qint64 pid = pidInMarker(launcher.marker() + ".second");
        EXPECT_NE(stateOf(pid), 'T');
        const qint64 settled = notifications.settle({program}, home.path());
        EXPECT_EQ(notifications.launchedPids(), (QList<qint64>{first, settled}));
        // It goes on as the start it restarts: its own end is reported, as that start's was.
        SignalProcessControl().send(pid, ProcessControl::Signal::Kill);
        EXPECT_TRUE(notifications.waitForEnd(pid));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, WorkspaceRestart,
    ::testing::Values(RestartCase{"LetRun", ProcessControl::Signal::Continue, ":", 5000ms, false},
                      RestartCase{"Refused", ProcessControl::Signal::Kill, ":", 5000ms, true},
                      RestartCase{"LauncherBeganLongBefore", ProcessControl::Signal::Continue, "sleep 1", 500ms, true}),
    [](const ::testing::TestParamInfo<RestartCase>& param) { return std::string(param.param.name); });

// The watcher as an ordinary user, which may not read a process of its own user that made itself
// non-dumpable (root may read every process): here it runs in a child of the test as "nobody".
struct WatcherLayerCase {
    ExecWatcher::Layer layer;
    const char* name;
};

void PrintTo(const WatcherLayerCase& layerCase, std::ostream* out) {
    *out << layerCase.name;
}

class WatcherAsUser : public ::testing::TestWithParam<WatcherLayerCase> {
protected:
    void SetUp() override {
        m_nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !m_nobody) {
            GTEST_SKIP() << "needs root and a user \"nobody\" to watch as an ordinary user";
        }
        // A folder that user may use, with a program of a name of its own.
        ASSERT_TRUE(m_folder.isValid());
        QFile::setPermissions(m_folder.path(), QFileDevice::Permissions(0x7777));
        m_program = m_folder.path() + "/sly-app-" + QFileInfo(m_folder.path()).fileName();
        ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), m_program));
        QFile::setPermissions(m_program, QFileDevice::Permissions(0x7755));
    }

    // In a child: becomes "nobody" and runs `body` with a watcher of the layer of this case that watches
    // `watched` (the program when not given) and records the pids it held.
    int asNobody(const std::function<int(std::atomic<pid_t>& held)>& body, const QString& watched = {}) {
        const passwd user = *m_nobody;
        const QString program = watched.isEmpty() ? m_program : watched;
        const unsigned layer = GetParam().layer;
        return exitCodeInChild([&]() -> int {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) {
                return 2;
            }
            std::atomic<pid_t> held = 0;
            ExecWatcher watcher([&held](ExecWatcher::Event&& event) {
                if (event.kind == ExecWatcher::Event::Kind::Launch && event.launch.held) {
                    held = static_cast<pid_t>(event.launch.pid);
                }
            });
            watcher.setWatchList(WatchList::from({{nameOf(program), program}}));
            if (watcher.start(layer, kTestSweep, WatchOptions().restartWindow) != layer) {
                return 3;
            }
            const int result = body(held);
            watcher.stop();
            return result;
        });
    }

    // As "nobody", with a watcher of `program`: a child runs `beforeExec`, then executes `program` MARKER. 0 when
    // the child was held; for the other results see asNobody's callers.
    int heldWhenExecuted(const QString& program, const QString& marker, const std::function<void()>& beforeExec = {}) {
        const QByteArray file = QFile::encodeName(program);
        const QByteArray argument = QFile::encodeName(marker);
        return asNobody(
            [&](std::atomic<pid_t>& held) {
                const pid_t run = ::fork();
                if (run == 0) {
                    if (beforeExec) {
                        beforeExec();
                    }
                    char* const argv[] = {const_cast<char*>(file.constData()), const_cast<char*>(argument.constData()),
                                          nullptr};
                    ::execv(file.constData(), argv);
                    ::_exit(127);
                }
                bool stopped = false;
                for (int i = 0; i < 1000 && !stopped; ++i) {
                    ::usleep(10000);
                    stopped = held == run && stateOf(run) == 'T';
                }
                ::kill(run, SIGKILL);
                ::waitpid(run, nullptr, 0);
                return stopped ? 0 : 1;
            },
            program);
    }

    QTemporaryDir m_folder{QStringLiteral("/tmp/sentrel-watch-XXXXXX")};
    QString m_program;
    const passwd* m_nobody = nullptr;
};

// A program of the user's makes itself non-dumpable, opens the watched file, and executes it a while
// later: what it runs after the exec is watched, and it is held.
TEST_P(WatcherAsUser, HoldsAProcessThatCouldNotBeReadWhenItExecutesTheWatchedProgram) {
    const QByteArray program = QFile::encodeName(m_program);
    const int result = heldWhenExecuted(m_program, m_folder.path() + "/sly-started", [&program] {
        ::prctl(PR_SET_DUMPABLE, 0);
        ::close(::open(program.constData(), O_RDONLY | O_CLOEXEC));
        ::usleep(700000);
    });
    EXPECT_EQ(result, 0) << "1: never held; 2, 3: the watcher could not be set up as that user";
}

// As an ordinary user, a program set-group-ID to the user's own group runs with nothing the user lacks, and is
// held as any other.
TEST_P(WatcherAsUser, HoldsAProgramSetGroupIdToTheUsersOwnGroup) {
    const QByteArray program = QFile::encodeName(m_program);
    ASSERT_EQ(::chown(program.constData(), 0, m_nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(program.constData(), 02755), 0);
    const int result = heldWhenExecuted(m_program, m_folder.path() + "/own-group-started");
    EXPECT_EQ(result, 0) << "1: never held; 2, 3: the watcher could not be set up as that user";
}

// As an ordinary user, a script is held when the kernel runs it through its "#!" line.
TEST_P(WatcherAsUser, HoldsAScriptRunThroughItsInterpreter) {
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        GTEST_SKIP() << "no " << kPython;
    }
    const QString script = copyScript(m_folder.path(), QStringLiteral("sly-script"));
    const int result = heldWhenExecuted(script, m_folder.path() + "/script-started");
    EXPECT_EQ(result, 0) << "1: never held; 2, 3: the watcher could not be set up as that user";
}

// As an ordinary user, the watcher tells which programs it cannot hold: one that is not there, one the user may
// run but not read (its processes cannot be read either), and one that runs with privileges of its own (another
// user's or another group's); a script the user may only read is held as any other, and so is a program
// set-user-ID to the user or set-group-ID to the user's own group, which gains no privileges by it.
TEST_P(WatcherAsUser, TellsWhichProgramsItCannotHold) {
    const passwd user = *m_nobody;
    const QString unreadable = m_folder.path() + "/unreadable";
    const QString privileged = m_folder.path() + "/privileged";
    const QString otherGroup = m_folder.path() + "/other-group";
    const QString ownUser = m_folder.path() + "/own-user";
    const QString ownGroup = m_folder.path() + "/own-group";
    const QString script = copyScript(m_folder.path(), QStringLiteral("readable-script"));
    const struct {
        QString path;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } programs[] = {
        {unreadable, 0, 0, 0711},         {privileged, 0, 0, 04755},         {otherGroup, user.pw_uid, 0, 02755},
        {ownUser, user.pw_uid, 0, 04755}, {ownGroup, 0, user.pw_gid, 02755},
    };
    for (const auto& program : programs) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program.path));
        const QByteArray path = QFile::encodeName(program.path);
        ASSERT_EQ(::chown(path.constData(), program.owner, program.group), 0);
        ASSERT_EQ(::chmod(path.constData(), program.mode), 0); // after chown, which clears the set-ID bits
    }
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0644), 0);
    const QString missing = m_folder.path() + "/missing";
    const QList<WatchedApplication> apps = {{nameOf(m_program), m_program},
                                            {QStringLiteral("unreadable"), unreadable},
                                            {QStringLiteral("privileged"), privileged},
                                            {QStringLiteral("other-group"), otherGroup},
                                            {QStringLiteral("own-user"), ownUser},
                                            {QStringLiteral("own-group"), ownGroup},
                                            {nameOf(script), script},
                                            {QStringLiteral("missing"), missing}};
    const unsigned layer = GetParam().layer;
    const int result = exitCodeInChild([&]() -> int {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) {
            return 2;
        }
        ExecWatcher watcher([](ExecWatcher::Event&&) {});
        watcher.setWatchList(WatchList::from({apps.first()}));
        if (watcher.start(layer, kTestSweep, WatchOptions().restartWindow) != layer) {
            return 3;
        }
        if (!watcher.unwatchedPaths().empty()) {
            return 4;
        }
        // Told when the call that hands the list over returns.
        watcher.setWatchList(WatchList::from(apps));
        const std::vector<QString> unwatched = watcher.unwatchedPaths();
        // Each says why, so that the user is told.
        const bool why = watcher.obstacleTo(unreadable) == WatchObstacle::Unreadable &&
                         watcher.obstacleTo(privileged) == WatchObstacle::Privileged &&
                         watcher.obstacleTo(otherGroup) == WatchObstacle::Privileged &&
                         watcher.obstacleTo(missing) == WatchObstacle::Gone &&
                         watcher.obstacleTo(m_program) == WatchObstacle::None;
        watcher.stop();
        return unwatched != std::vector<QString>{unreadable, privileged, otherGroup, missing} ? 5 : why ? 0 : 6;
    });
    EXPECT_EQ(result, 0) << "6: a wrong reason; 5: told another list; 4: told of a program it can hold; 2, 3: no "
                            "watcher as that user";
}

INSTANTIATE_TEST_SUITE_P(Layers, WatcherAsUser,
                         ::testing::Values(WatcherLayerCase{ExecWatcher::OpenWatch, "OpenWatch"},
                                           WatcherLayerCase{ExecWatcher::Sweep, "Sweep"}),
                         [](const ::testing::TestParamInfo<WatcherLayerCase>& testInfo) {
                             return testInfo.param.name;
                         });

// The user's inotify instances may be used up (a program of the same user can hold all of them): the watcher then
// runs on its look at the processes alone, and says so. It still holds a process that executes the watched program
// long after it began (a launcher's script that waits first) at its next look, not at the look at every process:
// also one that began as another user's and became this user's (as su or a display manager's session does). It
// sets its open watch up again, and says so, once an instance is free. In a child of the test, as a user of its
// own, whose instances no other test uses.
TEST(WorkspaceWithoutInotify, HoldsAnExecByAnOldProcessAtTheNextLookAndTellsWhenItWatchesAtOnceAgain) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a user of its own";
    }
    QTemporaryDir folder(QStringLiteral("/tmp/sentrel-watch-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    const QString program = folder.path() + "/late-app-" + QFileInfo(folder.path()).fileName();
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program));
    QFile::setPermissions(program, QFileDevice::Permissions(0x7755));
    const QByteArray file = QFile::encodeName(program);
    const QByteArray marker = QFile::encodeName(folder.path() + "/late-started");
    const auto id = static_cast<uid_t>(0x7ff00000u + (static_cast<unsigned>(::getpid()) & 0xffffu));
    const auto becomeUser = [id] {
        return ::setgroups(0, nullptr) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0;
    };
    // Runs a shell that executes the program 3 s after it began.
    const auto runLate = [&file, &marker](const char* wait) {
        ::execl("/bin/sh", "sh", "-c", (std::string("sleep ") + wait + "; exec \"$0\" \"$1\"").c_str(),
                file.constData(), marker.constData(), nullptr);
        ::_exit(127);
    };

    // A process of root's, told when to become the user's.
    int go[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    const pid_t becoming = ::fork();
    if (becoming == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) {
            ::_exit(2);
        }
        ::sleep(1);
        if (!becomeUser()) {
            ::_exit(2);
        }
        runLate("2");
    }
    ::close(go[0]);
    const auto endBecoming = qScopeGuard([&] {
        ::close(go[1]);
        ::kill(becoming, SIGKILL);
        ::waitpid(becoming, nullptr, 0);
    });

    const int result = exitCodeInChild(
        [&]() -> int {
            if (!becomeUser()) {
                return 2;
            }
            std::vector<UniqueFd> instances;
            for (int fd; (fd = ::inotify_init1(IN_CLOEXEC)) >= 0;) {
                instances.emplace_back(fd);
            }
            if (errno != EMFILE || instances.empty()) {
                return 2;
            }
            std::atomic<pid_t> held = 0;
            std::atomic<int> told = 0;
            ExecWatcher watcher([&held](ExecWatcher::Event&& event) {
                if (event.kind == ExecWatcher::Event::Kind::Launch && event.launch.held) {
                    held = static_cast<pid_t>(event.launch.pid);
                }
            });
            watcher.onWatchingChanged([&told] { ++told; });
            watcher.setWatchList(WatchList::from({{nameOf(program), program}}));
            if (watcher.start(ExecWatcher::OpenWatch | ExecWatcher::Sweep, kTestSweep, WatchOptions().restartWindow) !=
                ExecWatcher::Sweep) {
                return 3;
            }
            if (watcher.watchesAtOnce()) {
                return 4;
            }
            // 3 s, and a few looks more; the look at every process comes only after a few dozen looks.
            const auto heldSoon = [&held](pid_t run) {
                bool stopped = false;
                for (int i = 0; i < 600 && !stopped; ++i) {
                    ::usleep(10000);
                    stopped = held == run && stateOf(run) == 'T';
                }
                return stopped;
            };
            for (int attempt = 0; attempt < 2; ++attempt) {
                const pid_t run = ::fork();
                if (run == 0) {
                    runLate("3");
                }
                const bool stopped = heldSoon(run);
                ::kill(run, SIGKILL);
                ::waitpid(run, nullptr, 0);
                if (!stopped) {
                    return 5;
                }
            }
            if (::write(go[1], "x", 1) != 1 || !heldSoon(becoming)) {
                return 6;
            }
            instances.pop_back();
            for (int i = 0; i < 300 && !watcher.watchesAtOnce(); ++i) {
                ::usleep(10000);
            }
            const bool atOnce = watcher.watchesAtOnce();
            watcher.stop();
            return !atOnce ? 7 : told == 0 ? 8 : 0;
        },
        60);
    EXPECT_EQ(result, 0) << "5: not held in time; 6: the process that became the user's was not held in time; 7: no "
                            "open watch once an instance was free; 8: not told; 4: said it watches at once; 2, 3: not "
                            "set up as that user";
}

// Without the descriptors it needs, the watcher reports that nothing watches, runs nothing, and never keeps
// the caller waiting; once descriptors are available again, a start works. In a child of the test, whose
// descriptor limit may be lowered.
TEST(WorkspaceStart, ReportsNothingWatchingWhenItLacksDescriptors) {
    // How many descriptors the watcher may open: none, or too few for anything but its poll.
    for (const int spare : {0, 1, 2}) {
        SCOPED_TRACE(spare);
        const int result = exitCodeInChild(
            [spare]() -> int {
                LinuxWorkspace workspace(WatchOptions{.sweepInterval = kTestSweep});
                // The lowest free descriptor is the next one handed out.
                const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ::close(probe);
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                const rlimit before = limit;
                limit.rlim_cur = static_cast<rlim_t>(probe + spare);
                if (probe < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                    return 2;
                }
                workspace.start();
                ::setrlimit(RLIMIT_NOFILE, &before);
                if (workspace.isRunning() || workspace.activeLayers() != WatchLayers()) {
                    return 3;
                }
                // Would wait for a watcher thread that never takes the list.
                workspace.setWatchedApplications({{QStringLiteral("some-app"), QStringLiteral("/bin/true")}});
                workspace.start();
                return workspace.isRunning() && workspace.activeLayers() != WatchLayers() ? 0 : 4;
            },
            20);
        EXPECT_EQ(result, 0) << "2: no limit set; 3: reported running; 4: no start afterwards; -1: hung";
    }
}

// A workspace made while no descriptor was left still hands its launches to the main thread once it runs.
TEST(WorkspaceStart, DeliversLaunchesWhenMadeWithoutADescriptorToSpare) {
    TempHome home;
    const QString guarded = copyFixture(home, QStringLiteral("guarded-app"));
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    auto workspace = std::make_unique<LinuxWorkspace>(WatchOptions{WatchLayer::Sweep, kTestSweep});
    ::setrlimit(RLIMIT_NOFILE, &before);
    workspace->setWatchedApplications({{nameOf(guarded), guarded}});
    Notifications notifications(*workspace);
    workspace->start();
    ASSERT_TRUE(workspace->isRunning());

    Fixture app(guarded, home.path() + "/started");
    const std::optional<ApplicationLaunch> launch = notifications.waitForLaunch(app.pid());
    ASSERT_TRUE(launch);
    EXPECT_TRUE(launch->held);
}

} // namespace
