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
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
// kept, is not left running when a test fails (it would keep the test's output open after the test). A process
// that one still running forks during a look is found by the next.
void endProgramsOf(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    for (int look = 0; look < 100; ++look) {
        bool found = false;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (number && pid != ::getpid() && commandLine.open(QIODevice::ReadOnly) &&
                commandLine.readAll().contains(name) && ::kill(pid, SIGKILL) == 0) {
                found = true;
            }
        }
        if (!found) {
            return;
        }
        QTest::qWait(10);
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

enum class Attack { ContinueLoop, StopAgain, LateTracer };

// What the same user does to a held launch to make it run: a stream of continues (`while :; do kill -CONT $pid;
// done`), continues each stopped again at once (so that a look finds the launch stopped), or a tracer that attaches
// after the hold and continues every stop, swallowing stop signals.
void attack(Attack attack, pid_t pid) {
    if (attack == Attack::LateTracer) {
        const pid_t tracer = startTracer(pid, kAttackMs);
        ::waitpid(tracer, nullptr, 0);
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kAttackMs && ::kill(pid, SIGCONT) == 0) {
        if (attack == Attack::StopAgain) {
            ::kill(pid, SIGSTOP);
        }
        ::usleep(attack == Attack::StopAgain ? 1000 : 500);
    }
}

class AttackedLaunch : public HoldFixture, public ::testing::WithParamInterface<std::tuple<Kind, Attack>> {
protected:
    void SetUp() override { setUpHold(std::get<0>(GetParam())); }
};

// A traced launch cannot be continued or traced by anyone else, and a frozen one does not run whatever continues
// or traces it. A stop kept by the guard gives way to one continue only: continued again (even when stopped again
// before the guard looks), or traced, the launch is refused, with what it started while it ran.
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
                                            ::testing::Values(Attack::ContinueLoop, Attack::StopAgain,
                                                              Attack::LateTracer)),
                         [](const auto& testInfo) {
                             const Attack attack = std::get<1>(testInfo.param);
                             return nameOf(std::get<0>(testInfo.param)) + (attack == Attack::LateTracer ? "LateTracer"
                                                                           : attack == Attack::StopAgain
                                                                               ? "StopAgain"
                                                                               : "ContinueLoop");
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

// A program that forks (or clone3s) in a loop from its first instruction is caught in the middle of a fork, here as
// the watcher starts and judges what started before it: the child that fork makes is neither traced nor listed
// among its parent's children yet, and runs the parent's program. Every child is held with the launch, or ended:
// none beats on while the launch is held, nor after it is refused.
class ForkingLaunch : public ::testing::TestWithParam<std::tuple<Kind, std::string>> {
protected:
    void SetUp() override {
        const Kind kind = std::get<0>(GetParam());
        if (kind == Kind::Frozen && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        TraceHold::setEnabled(kind == Kind::Traced);
        FreezeCgroup::setEnabled(kind == Kind::Frozen);
        m_program = watchedCopy(m_home);
    }
    void TearDown() override {
        TraceHold::setEnabled(true);
        FreezeCgroup::setEnabled(true);
        endProgramsOf(m_home.path());
    }

    // No child of the launch beats for a while.
    static bool childrenStayStill(const QString& beat) {
        const QByteArray before = readBeat(beat);
        QTest::qWait(kQuietMs);
        return readBeat(beat) == before;
    }

    TempHome m_home;
    QString m_program;
};

TEST_P(ForkingLaunch, NoChildRunsWhileItIsHeldOrAfterItIsRefused) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString marker = m_home.path() + "/forks" + QString::number(round);
        const QString beat = marker + ".child.beat";
        OrphanedLaunch launch(m_program, marker, false, std::get<1>(GetParam()).c_str());
        const pid_t pid = launch.pid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(eventually([&] { return !readBeat(beat).isEmpty(); })) << "the program does not fork";

        LinuxWorkspace workspace;
        QSignalSpy launches(&workspace, &Workspace::willLaunch);
        workspace.setWatchedApplications({{QFileInfo(m_program).fileName(), m_program}});
        workspace.start();
        const ProcessHandlePtr process = heldLaunch(launches, pid);
        ASSERT_TRUE(process) << [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            std::string seen =
                "launch " + std::to_string(pid) + " stat " + line.mid(line.lastIndexOf(')') + 2, 1).toStdString();
            siginfo_t ended{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                ended.si_pid == pid) {
                seen += " ended code " + std::to_string(ended.si_code) + " status " + std::to_string(ended.si_status);
            }
            seen += " exit " + line.trimmed().mid(line.trimmed().lastIndexOf(' ') + 1).toStdString();
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& entry : status.readAll().split('\n')) {
                    if (entry.startsWith("PPid") || entry.startsWith("TracerPid")) {
                        seen += " " + entry.simplified().toStdString();
                    }
                }
            }
            seen += "; seen:";
            for (const QList<QVariant>& arguments : launches) {
                const auto info = arguments.at(0).value<ApplicationLaunch>();
                seen += " " + std::to_string(info.pid) + (info.held ? " held" : " free");
            }
            return seen;
        }();
        EXPECT_TRUE(childrenStayStill(beat)) << "a child runs while its launch is held";

        EXPECT_TRUE(process->send(ProcessControl::Signal::Kill));
        EXPECT_TRUE(eventually([&] { return !launch.isAlive(); }));
        EXPECT_TRUE(childrenStayStill(beat)) << "a child runs on after its launch was refused";
        workspace.stop();
        endProgramsOf(m_home.path());
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, ForkingLaunch,
                         ::testing::Combine(::testing::Values(Kind::Traced, Kind::Frozen, Kind::Guarded),
                                            ::testing::Values(std::string("forks"), std::string("clone3"))),
                         [](const auto& testInfo) {
                             return nameOf(std::get<0>(testInfo.param)) + "By" + std::get<1>(testInfo.param);
                         });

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
// out of it, also into a cgroup made inside the hold's; the hold cgroup goes with it, and what was made inside it.
enum class Break { Thaw, MoveOut, MoveIntoNested };

class FrozenLaunch : public HoldFixture, public ::testing::WithParamInterface<Break> {
protected:
    void SetUp() override { setUpHold(Kind::Frozen); }
};

TEST_P(FrozenLaunch, ThawedOrMovedOutIsRefused) {
    OrphanedLaunch launch(m_program, marker(), true, "breed");
    ASSERT_TRUE(heldLaunch(m_launches, launch.pid()));
    ASSERT_TRUE(eventually([&] { return FreezeCgroup::holds(launch.pid()); }));
    const std::string group = FreezeCgroup::groupOf(launch.pid());

    std::string file;
    switch (GetParam()) {
    case Break::Thaw:
        file = directoryOf(group) + "/cgroup.freeze";
        break;
    case Break::MoveOut:
        file = directoryOf(group.substr(0, group.rfind('/'))) + "/cgroup.procs";
        break;
    case Break::MoveIntoNested:
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(directoryOf(group) + "/nested")));
        file = directoryOf(group) + "/nested/cgroup.procs";
        break;
    }
    QFile control(QString::fromStdString(file));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    ASSERT_GT(control.write(GetParam() == Break::Thaw ? QByteArray("0") : QByteArray::number(launch.pid())), 0);
    control.close();

    EXPECT_TRUE(eventually([&] { return !launch.isAlive(); }));
    EXPECT_TRUE(nothingRuns(launch));
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(QString::fromStdString(directoryOf(group))); }))
        << "the hold cgroup is left behind";
}

INSTANTIATE_TEST_SUITE_P(Attacks, FrozenLaunch, ::testing::Values(Break::Thaw, Break::MoveOut, Break::MoveIntoNested),
                         [](const auto& testInfo) {
                             switch (testInfo.param) {
                             case Break::Thaw:
                                 return std::string("Thawed");
                             case Break::MoveOut:
                                 return std::string("MovedOut");
                             case Break::MoveIntoNested:
                                 break;
                             }
                             return std::string("MovedIntoNested");
                         });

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

// A launch held by a stop or a freeze outlives the run that held it. Continued (or thawed) once that run is killed, it
// is ended by the next run, not left to run.
class OrphanedHold : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Frozen && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        TraceHold::setEnabled(false);
        FreezeCgroup::setEnabled(GetParam() == Kind::Frozen);
        m_program = watchedCopy(m_home);
    }
    void TearDown() override {
        TraceHold::setEnabled(true);
        FreezeCgroup::setEnabled(true);
        endProgramsOf(m_home.path());
    }

    // A run of the watcher in a process of its own, which tells `held` a 0 once it watches, then the pid of each
    // launch it holds.
    pid_t startHolder(int held) const {
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::alarm(30);
            LinuxWorkspace workspace;
            QObject::connect(&workspace, &Workspace::willLaunch, [held](const ApplicationLaunch& launch) {
                if (launch.held) {
                    [[maybe_unused]] const ssize_t written = ::write(held, &launch.pid, sizeof launch.pid);
                }
            });
            workspace.setWatchedApplications({{QFileInfo(m_program).fileName(), m_program}});
            workspace.start();
            const pid_t watching = 0;
            [[maybe_unused]] const ssize_t written = ::write(held, &watching, sizeof watching);
            QTest::qWait(30000); // until it is killed
            ::_exit(0);
        }
        return holder;
    }

    TempHome m_home;
    QString m_program;
};

TEST_P(OrphanedHold, ContinuedAfterItsHolderWasKilledIsEndedByTheNextRun) {
    int held[2] = {-1, -1};
    ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
    const pid_t holder = startHolder(held[1]);
    ::close(held[1]);
    ASSERT_GT(holder, 0);
    pid_t reported = -1;
    // The holder watches before the launch starts: it holds it as a launch, not as a process it found running.
    ASSERT_EQ(::read(held[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    ASSERT_EQ(reported, 0);
    OrphanedLaunch launch(m_program, m_home.path() + "/launch", true);
    ASSERT_EQ(::read(held[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    ::close(held[0]);
    ASSERT_EQ(reported, launch.pid());
    ASSERT_TRUE(eventually([&] { return isHeld(launch.pid()); }));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const QByteArray heldAt = launch.beat();
    if (GetParam() == Kind::Frozen) {
        QFile freeze(QString::fromStdString(directoryOf(FreezeCgroup::groupOf(launch.pid())) + "/cgroup.freeze"));
        ASSERT_TRUE(freeze.open(QIODevice::WriteOnly));
        ASSERT_GT(freeze.write("0"), 0);
    } else {
        ::kill(launch.pid(), SIGCONT);
    }
    ASSERT_TRUE(launch.beatsAfter(heldAt)) << "the continue did not free it";

    LinuxWorkspace next;
    next.setWatchedApplications({{QFileInfo(m_program).fileName(), m_program}});
    next.start();
    EXPECT_TRUE(eventually([&] { return !launch.isAlive(); })) << "the next run left it running";
    next.stop();
}

INSTANTIATE_TEST_SUITE_P(Holds, OrphanedHold, ::testing::Values(Kind::Frozen, Kind::Guarded),
                         [](const auto& testInfo) { return nameOf(testInfo.param); });

// A set-group-ID wrapper of a group its user is in (`chgrp G w; chmod 2755 w; w PROGRAM`) makes the program's process
// one that its user may neither read nor trace: it is judged by the kernel's name for it and its command, and held
// by a stop or a freeze, so that its lock is shown. The watcher runs as an ordinary user (root reads every process):
// as root, in a child that becomes nobody with a group of its own; else as this user, with one of its other groups.
TEST(UnreadableLaunch, StartedThroughASetGroupIdWrapperIsHeldEveryTime) {
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    gid_t wrapperGroup = 0;
    if (::geteuid() == 0) {
        uid = 65534;
        gid = 65534;
        wrapperGroup = 64000;
    } else {
        std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        const auto other = std::find_if(groups.begin(), groups.end(), [gid](gid_t group) { return group != gid; });
        if (other == groups.end()) {
            GTEST_SKIP() << "this user is in no group but its own";
        }
        wrapperGroup = *other;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), uid, gid), 0);
    const QString program = folder.path() + "/guarded-app";
    const QString wrapper = folder.path() + "/wrapper";
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCH_FIXTURE_PATH), wrapper));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(wrapper).constData(), static_cast<uid_t>(-1), wrapperGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(wrapper).constData(), 02755), 0);

    constexpr int kLaunches = 10;
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        ::alarm(120);
        if (::geteuid() == 0 && (::setgroups(1, &wrapperGroup) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                                 ::setresuid(uid, uid, uid) != 0)) {
            ::_exit(100);
        }
        LinuxWorkspace workspace;
        std::vector<pid_t> held;
        QObject::connect(&workspace, &Workspace::willLaunch, [&held](const ApplicationLaunch& launch) {
            if (launch.held) {
                held.push_back(static_cast<pid_t>(launch.pid));
            }
        });
        workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
        workspace.start();
        const QByteArray wrapperFile = QFile::encodeName(wrapper);
        const QByteArray programFile = QFile::encodeName(program);
        int heldCount = 0;
        for (int i = 0; i < kLaunches; ++i) {
            const QByteArray marker = QFile::encodeName(folder.path() + "/launch" + QString::number(i));
            const pid_t app = ::fork();
            if (app == 0) {
                char* const args[] = {const_cast<char*>(wrapperFile.constData()),
                                      const_cast<char*>("exec"),
                                      const_cast<char*>(programFile.constData()),
                                      const_cast<char*>(marker.constData()),
                                      const_cast<char*>("beat"),
                                      nullptr};
                ::execv(wrapperFile.constData(), args);
                ::_exit(127);
            }
            const bool reported =
                QTest::qWaitFor([&] { return std::find(held.begin(), held.end(), app) != held.end(); }, 5000);
            heldCount += reported && QTest::qWaitFor([app] { return isHeld(app); }, 3000) ? 1 : 0;
            ::kill(app, SIGKILL);
            ::waitpid(app, nullptr, 0);
        }
        workspace.stop();
        ::_exit(heldCount);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(watcher, &status, 0), watcher);
    ASSERT_TRUE(WIFEXITED(status)) << "the watcher hung or crashed";
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), kLaunches) << "launches held";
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
