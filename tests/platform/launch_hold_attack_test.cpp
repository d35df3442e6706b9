// A launch the watcher holds against what launchers and the same user do to it: a launcher that ends as soon as
// the program has started, a continue loop, a tracer from the start or one that attaches later, a thaw or move of
// the hold cgroup, descriptors running out, and a shell waiting for its foreground job. On real processes, for each
// way of holding this machine offers: a ptrace stop, a freeze, a stop kept by the stop guard.
#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/TraceHold.h"

#include "launch_hold_support.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace platform::holdtest;

namespace {

// How long an attack goes on.
constexpr int kAttackMs = 600;

enum class Kind { Traced, Frozen, Guarded };

std::string nameOf(Kind kind) {
    switch (kind) {
    case Kind::Traced:
        return "Traced";
    case Kind::Frozen:
        return "Frozen";
    case Kind::Guarded:
        return "Guarded";
    }
    return {};
}

QByteArray readBeat(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A child that traces `pid` for `ms` milliseconds the way a debugger told to pass no stops does: every stop is
// continued at once, and a stop signal is swallowed. It attaches when `attach` is set, else it forks and runs
// `program` traced from its start (PTRACE_TRACEME), and writes that child's pid to `started`.
pid_t startTracer(pid_t pid, int ms, const QByteArray& program = {}, const QByteArray& marker = {}, int started = -1) {
    const pid_t tracer = ::fork();
    if (tracer != 0) {
        return tracer;
    }
    ::setpgid(0, 0);
    if (pid == 0) {
        pid = ::fork();
        if (pid == 0) {
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            char* const args[] = {const_cast<char*>(program.constData()), const_cast<char*>(marker.constData()),
                                  const_cast<char*>("beat"), nullptr};
            ::execv(program.constData(), args);
            ::_exit(127);
        }
        ::write(started, &pid, sizeof pid);
    }
    bool attached = program.size() > 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!attached) {
            attached = ::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) == 0;
        }
        int status = 0;
        if (attached && ::waitpid(pid, &status, __WALL | WNOHANG) == pid) {
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                ::_exit(0);
            }
            const int signal = WSTOPSIG(status);
            const bool pass = (status >> 16) == 0 && signal != SIGSTOP && signal != SIGTRAP && signal != SIGTSTP;
            ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass ? signal : 0)));
        }
        ::usleep(200);
    }
    ::_exit(0);
}

// Ends every process whose command line names `folder`: a child that a launch started while it ran, which no hold
// kept, is not left running when a test fails.
void endProgramsOf(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (number && pid != ::getpid() && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(name)) {
            ::kill(pid, SIGKILL);
        }
    }
}

// A workspace that watches a copy of the fixture, holding launches the way `kind` says.
class HoldFixture : public ::testing::Test {
protected:
    void setUpHold(Kind kind) {
        m_kind = kind;
        if (kind == Kind::Frozen && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        TraceHold::setEnabled(kind == Kind::Traced);
        FreezeCgroup::setEnabled(kind == Kind::Frozen);
        m_program = watchedCopy(m_home);
        m_workspace.setWatchedApplications({{QFileInfo(m_program).fileName(), m_program}});
        m_workspace.start();
    }
    void TearDown() override {
        m_workspace.stop();
        TraceHold::setEnabled(true);
        FreezeCgroup::setEnabled(true);
        endProgramsOf(m_home.path());
    }

    QString marker() const { return m_home.path() + "/launch"; }
    QString bredBeat() const { return marker() + ".bred.beat"; }
    // Nothing of the program beats any more: neither the launch nor a child it started.
    bool nothingRuns(const OrphanedLaunch& launch) const {
        const QByteArray bred = readBeat(bredBeat());
        return launch.staysStill() && readBeat(bredBeat()) == bred;
    }

    Kind m_kind = Kind::Traced;
    TempHome m_home;
    QString m_program;
    LinuxWorkspace m_workspace;
    QSignalSpy m_launches{&m_workspace, &Workspace::willLaunch};
};

enum class Attack { ContinueLoop, LateTracer };

// What the same user does to a held launch to make it run: a stream of continues (`while :; do kill -CONT $pid;
// done`), or a tracer that attaches after the hold and continues every stop, swallowing stop signals.
void attack(Attack attack, pid_t pid) {
    if (attack == Attack::LateTracer) {
        const pid_t tracer = startTracer(pid, kAttackMs);
        ::waitpid(tracer, nullptr, 0);
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kAttackMs && ::kill(pid, SIGCONT) == 0) {
        ::usleep(500);
    }
}

class AttackedLaunch : public HoldFixture, public ::testing::WithParamInterface<std::tuple<Kind, Attack>> {
protected:
    void SetUp() override { setUpHold(std::get<0>(GetParam())); }
};

// A traced launch cannot be continued or traced by anyone else, and a frozen one does not run whatever continues
// or traces it. A stop kept by the guard gives way to one continue only: continued again, or traced, the launch
// is refused, with what it started while it ran.
TEST_P(AttackedLaunch, LetsNothingOfTheProgramRun) {
    OrphanedLaunch launch(m_program, marker(), true, "breed");
    const ProcessHandlePtr process = heldLaunch(m_launches, launch.pid());
    ASSERT_TRUE(process);
    ASSERT_TRUE(eventually([&] { return isHeld(launch.pid()); }));
    const QByteArray heldAt = launch.beat();

    attack(std::get<1>(GetParam()), launch.pid());
    if (m_kind == Kind::Guarded) {
        EXPECT_TRUE(eventually([&] { return !launch.isAlive(); })) << "not refused";
        EXPECT_TRUE(nothingRuns(launch));
        return;
    }
    EXPECT_EQ(launch.beat(), heldAt);
    EXPECT_TRUE(nothingRuns(launch));
    EXPECT_TRUE(launch.isAlive());
    EXPECT_TRUE(isHeld(launch.pid()));
    // Still held, it runs once let go.
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    EXPECT_TRUE(launch.beatsAfter(heldAt));
}

INSTANTIATE_TEST_SUITE_P(Holds, AttackedLaunch,
                         ::testing::Combine(::testing::Values(Kind::Traced, Kind::Frozen, Kind::Guarded),
                                            ::testing::Values(Attack::ContinueLoop, Attack::LateTracer)),
                         [](const auto& testInfo) {
                             return nameOf(std::get<0>(testInfo.param)) +
                                    (std::get<1>(testInfo.param) == Attack::LateTracer ? "LateTracer" : "ContinueLoop");
                         });

class HeldLaunch : public HoldFixture, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override { setUpHold(GetParam()); }
};

// A program started under a tracer that passes no stops (a debugger told so) could not be held at all: it is
// refused, not shown a lock that does not hold.
TEST_P(HeldLaunch, LaunchTracedFromItsStartIsRefused) {
    int started[2] = {-1, -1};
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t tracer = startTracer(0, 20000, QFile::encodeName(m_program), QFile::encodeName(marker()), started[1]);
    ::close(started[1]);
    pid_t pid = 0;
    ASSERT_EQ(::read(started[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    ::close(started[0]);

    // Its tracer still runs, ready to pass it every stop; the launch is gone all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid, 0) != 0; }, 3000)) << "the traced launch lives on";
    const QByteArray after = readBeat(marker() + ".beat");
    QTest::qWait(300);
    EXPECT_EQ(readBeat(marker() + ".beat"), after) << "the traced launch runs";
    ::kill(tracer, SIGKILL);
    ::waitpid(tracer, nullptr, 0);
    ::kill(pid, SIGKILL);
}

// Launches caught in their exec, one after the other, are all held, and none is taken for a hold that gave way
// (a launch frozen before its stop took effect is not frozen for a moment when it is continued in the frozen
// group).
TEST_P(HeldLaunch, EveryOneOfManyLaunchesIsHeld) {
    std::vector<std::unique_ptr<OrphanedLaunch>> launches;
    for (int i = 0; i < 10; ++i) {
        launches.push_back(std::make_unique<OrphanedLaunch>(m_program, marker() + QString::number(i), true, "beat",
                                                            OrphanedLaunch::Launcher::EndsAtOnce));
        ASSERT_TRUE(heldLaunch(m_launches, launches.back()->pid())) << i;
    }
    QTest::qWait(200);
    for (const auto& launch : launches) {
        EXPECT_TRUE(launch->isAlive()) << "refused";
        EXPECT_TRUE(isHeld(launch->pid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldLaunch, ::testing::Values(Kind::Traced, Kind::Frozen, Kind::Guarded),
                         [](const auto& testInfo) { return nameOf(testInfo.param); });

// The launchers of desktops (gtk-launch, `gio launch`, a menu's `sh -c 'app &'`) end as soon as the program has
// started, which orphans its process group: a stopped launch would get the kernel's hang-up and die. Held in a
// ptrace stop, it neither dies nor runs, and runs once let go.
class TracedLaunch : public HoldFixture {
protected:
    void SetUp() override { setUpHold(Kind::Traced); }
};

TEST_F(TracedLaunch, StartedByALauncherThatEndsAtOnceStaysHeldAndRuns) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OrphanedLaunch launch(m_program, marker() + QString::number(round), false, "beat",
                              OrphanedLaunch::Launcher::EndsAtOnce);
        const ProcessHandlePtr process = heldLaunch(m_launches, launch.pid());
        ASSERT_TRUE(process);
        EXPECT_TRUE(launch.staysStill());
        EXPECT_TRUE(launch.isAlive()) << "it died of the hang-up";
        const QByteArray before = launch.beat();
        EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
        EXPECT_TRUE(launch.beatsAfter(before));
    }
}

// Frozen in a hold cgroup that the user owns, a launch is refused the moment the cgroup is thawed or it is moved
// out of it.
class FrozenLaunch : public HoldFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { setUpHold(Kind::Frozen); }
};

TEST_P(FrozenLaunch, ThawedOrMovedOutIsRefused) {
    OrphanedLaunch launch(m_program, marker(), true, "breed");
    ASSERT_TRUE(heldLaunch(m_launches, launch.pid()));
    ASSERT_TRUE(eventually([&] { return FreezeCgroup::holds(launch.pid()); }));
    const std::string group = FreezeCgroup::groupOf(launch.pid());

    const bool thaw = GetParam();
    const std::string file =
        thaw ? directoryOf(group) + "/cgroup.freeze" : directoryOf(group.substr(0, group.rfind('/'))) + "/cgroup.procs";
    QFile control(QString::fromStdString(file));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    ASSERT_GT(control.write(thaw ? QByteArray("0") : QByteArray::number(launch.pid())), 0);
    control.close();

    EXPECT_TRUE(eventually([&] { return !launch.isAlive(); }));
    EXPECT_TRUE(nothingRuns(launch));
}

INSTANTIATE_TEST_SUITE_P(Attacks, FrozenLaunch, ::testing::Values(true, false),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Thawed" : "MovedOut"); });

// A launch caught while the program has (almost) no descriptor left is never left stopped without a handle that
// its lock could settle: it is held with one, or refused.
TEST(HoldWithoutDescriptors, LeavesNoLaunchStoppedWithoutAHandle) {
    TempHome home;
    const QString program = watchedCopy(home);
    for (const int spare : {1, 2, 3, 4}) {
        SCOPED_TRACE(spare);
        const int result = [&] {
            const pid_t child = ::fork();
            if (child == 0) {
                ::alarm(20);
                LinuxWorkspace workspace;
                std::atomic<int> reported = 0; // 1: without a handle, 2: with one
                QObject::connect(&workspace, &Workspace::willLaunch,
                                 [&](const ApplicationLaunch& launch) { reported = launch.process ? 2 : 1; });
                workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
                workspace.start();
                const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ::close(probe);
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                const rlimit before = limit;
                limit.rlim_cur = static_cast<rlim_t>(probe + spare);
                ::setrlimit(RLIMIT_NOFILE, &limit);
                const QByteArray file = QFile::encodeName(program);
                const QByteArray mark = QFile::encodeName(home.path() + "/spare" + QString::number(spare));
                const pid_t app = ::fork();
                if (app == 0) {
                    char* const args[] = {const_cast<char*>(file.constData()), const_cast<char*>(mark.constData()),
                                          const_cast<char*>("beat"), nullptr};
                    ::execv(file.constData(), args);
                    ::_exit(127);
                }
                [[maybe_unused]] const bool arrived = QTest::qWaitFor([&] { return reported != 0; }, 3000);
                QTest::qWait(200);
                ::setrlimit(RLIMIT_NOFILE, &before);
                const bool held = isHeld(app);
                const bool alive = ::waitpid(app, nullptr, WNOHANG) == 0;
                ::kill(app, SIGKILL);
                ::waitpid(app, nullptr, 0);
                ::_exit(held && alive && reported != 2 ? 1 : 0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }();
        EXPECT_EQ(result, 0) << "1: left held without a handle; -1: hung";
    }
}

// `APP` typed at the prompt of an interactive bash is its foreground job. Held in a ptrace stop, the job does not
// stop: bash keeps waiting for it (no "Stopped", no prompt) and it runs on in the foreground once let go.
TEST_F(TracedLaunch, ShellKeepsWaitingForAHeldForegroundLaunch) {
    int terminal = -1;
    const pid_t shell = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        ::execlp("bash", "bash", "--norc", "--noprofile", "-i", nullptr);
        ::_exit(127);
    }
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    QByteArray output;
    const auto readTerminal = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
            output.append(buffer, n);
        }
        return output;
    };
    const QByteArray line = "'" + QFile::encodeName(m_program) + "' '" + QFile::encodeName(marker()) +
                            "' beat; echo shell-went-on-$((6*7))\n";
    ASSERT_EQ(::write(terminal, line.constData(), line.size()), line.size());

    ProcessHandlePtr process;
    ASSERT_TRUE(eventually([&] {
        readTerminal();
        for (const QList<QVariant>& arguments : m_launches) {
            process = arguments.at(0).value<ApplicationLaunch>().process;
        }
        return process != nullptr;
    }));
    QTest::qWait(500);
    readTerminal();
    EXPECT_FALSE(output.contains("Stopped"));
    EXPECT_FALSE(output.contains("shell-went-on-42"));

    const QString beat = marker() + ".beat";
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    EXPECT_TRUE(eventually([&] { return !readBeat(beat).isEmpty(); }));
    readTerminal();
    EXPECT_FALSE(output.contains("shell-went-on-42")) << "the launch left the foreground";
    // The job ends; the shell goes on.
    ::kill(pid_t(process->pid()), SIGKILL);
    EXPECT_TRUE(eventually([&] { return readTerminal().contains("shell-went-on-42"); }));

    ::kill(shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
    ::close(terminal);
}

} // namespace
