// A held launch stays held whatever continues it, on real processes: frozen in a hold cgroup where this
// process may make one, else stopped again by the stop guard.
#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/StopGuard.h"
#include "platform/linux/TraceHold.h"

#include "support/ForkedProgram.h"
#include "support/TempHome.h"
#include "launch_hold_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace platform::holdtest;

namespace {

// Holds a running process as the launch watcher does: stopped through its pidfd, then kept held.
std::shared_ptr<PidFdProcess> holdLikeTheWatcher(pid_t pid) {
    UniqueFd fd(pidfd::open(pid));
    if (!fd || !pidfd::sendSignal(fd.get(), SIGSTOP)) {
        return nullptr;
    }
    auto process = std::make_shared<PidFdProcess>(pid, std::move(fd));
    process->keepHeld();
    return process;
}

enum class Continuer { OrphanedGroup, OrphanedGroupWithoutNohup, KillCont };

struct HoldCase {
    const char* name;
    Continuer continuer;
    bool freeze;
};

void PrintTo(const HoldCase& holdCase, std::ostream* out) {
    *out << holdCase.name;
}

class LaunchHold : public ::testing::TestWithParam<HoldCase> {
protected:
    void SetUp() override {
        if (GetParam().freeze && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        FreezeCgroup::setEnabled(GetParam().freeze);
    }
    void TearDown() override { FreezeCgroup::setEnabled(true); }

    QString marker() const { return m_home.path() + "/launch"; }

    TempHome m_home;
};

TEST_P(LaunchHold, StaysHeldWhateverContinuesItUntilLetGo) {
    OrphanedLaunch launch(QStringLiteral(WATCH_FIXTURE_PATH), marker(),
                          GetParam().continuer != Continuer::OrphanedGroupWithoutNohup);
    ASSERT_GT(launch.pid(), 0);
    ASSERT_TRUE(eventually([&] { return launch.isRunning(); }));
    const std::shared_ptr<PidFdProcess> process = holdLikeTheWatcher(launch.pid());
    ASSERT_TRUE(process);
    ASSERT_TRUE(eventually([&] { return isHeld(launch.pid()); }));
    EXPECT_EQ(FreezeCgroup::holds(launch.pid()), GetParam().freeze);
    EXPECT_EQ(StopGuard::instance().guards(launch.pid()), !GetParam().freeze);
    const QByteArray heldAt = launch.beat();

    if (GetParam().continuer == Continuer::KillCont) {
        ASSERT_EQ(::kill(launch.pid(), SIGCONT), 0);
    } else {
        launch.orphan();
    }
    // The guard may let it run for a moment before it stops it again; the freeze lets it run not at all.
    EXPECT_TRUE(eventually([&] { return isHeld(launch.pid()); }));
    EXPECT_TRUE(launch.staysStill());
    if (GetParam().freeze) {
        EXPECT_EQ(launch.beat(), heldAt);
    }
    EXPECT_TRUE(launch.isAlive()) << "it died of the hang-up";

    // Let go, it runs.
    const QByteArray before = launch.beat();
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    EXPECT_TRUE(launch.beatsAfter(before));
    EXPECT_FALSE(isHeld(launch.pid()));
    EXPECT_FALSE(StopGuard::instance().guards(launch.pid()));
    EXPECT_TRUE(FreezeCgroup::groupOf(launch.pid()).empty());
    EXPECT_TRUE(launch.isAlive());
}

// Without nohup the guard cannot help: the hang-up kills the stopped launch as it is continued.
INSTANTIATE_TEST_SUITE_P(Continuers, LaunchHold,
                         ::testing::Values(HoldCase{"FrozenOrphanedGroup", Continuer::OrphanedGroup, true},
                                           HoldCase{"FrozenOrphanedGroupWithoutNohup",
                                                    Continuer::OrphanedGroupWithoutNohup, true},
                                           HoldCase{"FrozenKillCont", Continuer::KillCont, true},
                                           HoldCase{"GuardedOrphanedGroup", Continuer::OrphanedGroup, false},
                                           HoldCase{"GuardedKillCont", Continuer::KillCont, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class RefusedLaunch : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        FreezeCgroup::setEnabled(GetParam());
    }
    void TearDown() override { FreezeCgroup::setEnabled(true); }

    TempHome m_home;
};

TEST_P(RefusedLaunch, IsKilledAndLeavesNoHoldBehind) {
    OrphanedLaunch launch(QStringLiteral(WATCH_FIXTURE_PATH), m_home.path() + "/launch", true);
    ASSERT_TRUE(eventually([&] { return launch.isRunning(); }));
    const std::shared_ptr<PidFdProcess> process = holdLikeTheWatcher(launch.pid());
    ASSERT_TRUE(process);
    const std::string group = FreezeCgroup::groupOf(launch.pid());
    EXPECT_EQ(group.empty(), !GetParam());

    EXPECT_TRUE(process->send(ProcessControl::Signal::Kill));
    EXPECT_TRUE(eventually([&] { return process->hasEnded(); }));
    EXPECT_FALSE(StopGuard::instance().guards(launch.pid()));
    if (!group.empty()) {
        EXPECT_FALSE(std::filesystem::exists(directoryOf(group)));
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, RefusedLaunch, ::testing::Values(true, false),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Frozen" : "Guarded"); });

// The launch watcher holds a launch so that it neither runs nor dies when the shell that started it ends
// (typed as `bash -c 'PROG & sleep 0.5'`, without nohup): in a ptrace stop, or frozen where ptrace is refused.
class WatchedLaunch : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam() && !mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        TraceHold::setEnabled(GetParam());
    }
    void TearDown() override { TraceHold::setEnabled(true); }
};

TEST_P(WatchedLaunch, StaysHeldWhenTheShellThatStartedItEnds) {
    TempHome home;
    const QString program = watchedCopy(home);
    LinuxWorkspace workspace;
    QSignalSpy launches(&workspace, &Workspace::willLaunch);
    workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
    workspace.start();

    OrphanedLaunch launch(program, home.path() + "/launch", false);
    const ProcessHandlePtr process = heldLaunch(launches, launch.pid());
    ASSERT_TRUE(process);
    ASSERT_TRUE(eventually([&] { return GetParam() ? isHeld(launch.pid()) : FreezeCgroup::holds(launch.pid()); }));

    launch.orphan();
    EXPECT_TRUE(launch.staysStill());
    EXPECT_TRUE(isHeld(launch.pid()));
    EXPECT_TRUE(launch.isAlive()) << "it died of the hang-up";

    const QByteArray before = launch.beat();
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    EXPECT_TRUE(launch.beatsAfter(before));
    workspace.stop();
}

INSTANTIATE_TEST_SUITE_P(Holds, WatchedLaunch, ::testing::Values(true, false),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Traced" : "Frozen"); });

// What a run of the program that was killed while it held a launch leaves behind: the launch frozen in its
// hold cgroup, and the empty hold cgroup of a launch that ended since.
// The next run holds it in a ptrace stop where it may, else in the hold cgroup it finds it in.
class LeftoverHold : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!mayFreeze()) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        TraceHold::setEnabled(GetParam());
        // A pid that no process has: a child that has been reaped.
        const pid_t gone = ::fork();
        if (gone == 0) {
            ::_exit(0);
        }
        ::waitpid(gone, nullptr, 0);
        m_prefix = "sentrel-hold." + std::to_string(gone) + '.';
        m_livePrefix = "sentrel-hold." + std::to_string(::getpid()) + '.';
    }
    // A hold cgroup made by an ended run, or with `live`, by this one.
    std::string makeHold(const std::string& origin, const std::string& name, bool live = false) {
        const std::string group =
            (origin == "/" ? std::string() : origin) + '/' + (live ? m_livePrefix : m_prefix) + name;
        ::mkdir(directoryOf(group).c_str(), 0755);
        QFile freeze(QString::fromStdString(directoryOf(group) + "/cgroup.freeze"));
        if (freeze.open(QIODevice::WriteOnly)) {
            freeze.write("1");
        }
        return group;
    }

    void TearDown() override { TraceHold::setEnabled(true); }

    TempHome m_home;
    std::string m_prefix;
    std::string m_livePrefix;
};

TEST_P(LeftoverHold, TheNextRunLocksTheFrozenLaunchAndRemovesTheEmptyHold) {
    const QString program = watchedCopy(m_home);
    OrphanedLaunch launch(program, m_home.path() + "/left", true);
    ASSERT_TRUE(eventually([&] { return launch.isRunning(); }));

    const std::optional<std::string> origin = cgroupOf(launch.pid());
    ASSERT_TRUE(origin);
    const std::string empty = makeHold(*origin, "1");
    // Another run, still running, is about to move a launch that still runs into this one.
    const std::string inTransit = makeHold(*origin, std::to_string(launch.pid()), true);
    const std::string frozen = makeHold(*origin, std::to_string(launch.pid()));
    QFile procs(QString::fromStdString(directoryOf(frozen) + "/cgroup.procs"));
    ASSERT_TRUE(procs.open(QIODevice::WriteOnly));
    ASSERT_GT(procs.write(QByteArray::number(launch.pid())), 0);
    procs.close();
    ASSERT_TRUE(isHeld(launch.pid()));

    LinuxWorkspace workspace(WatchOptions{WatchLayer::Sweep, std::chrono::milliseconds(200)});
    QSignalSpy launches(&workspace, &Workspace::willLaunch);
    workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
    workspace.start();
    EXPECT_FALSE(std::filesystem::exists(directoryOf(empty)));
    EXPECT_TRUE(std::filesystem::exists(directoryOf(inTransit)));
    ::rmdir(directoryOf(inTransit).c_str());

    const ProcessHandlePtr process = heldLaunch(launches, launch.pid());
    ASSERT_TRUE(process);
    EXPECT_TRUE(isHeld(launch.pid()));
    EXPECT_TRUE(launch.staysStill());

    // The right password: it runs where it ran before, and the hold is gone.
    const QByteArray before = launch.beat();
    EXPECT_TRUE(process->send(ProcessControl::Signal::Continue));
    EXPECT_TRUE(launch.beatsAfter(before));
    EXPECT_EQ(cgroupOf(launch.pid()), origin);
    EXPECT_FALSE(std::filesystem::exists(directoryOf(frozen)));
    workspace.stop();
}

INSTANTIATE_TEST_SUITE_P(Holds, LeftoverHold, ::testing::Values(true, false),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Traced" : "Frozen"); });

// An ordinary account (nobody here) holds where a cgroup of its own was delegated to it, as a systemd user
// session does, by freezing; elsewhere through the stop guard. Either way the launch stays held.
class UnprivilegedHold : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (::getuid() != 0) {
            GTEST_SKIP() << "needs root to run the probe as another account";
        }
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (m_setpriv.isEmpty()) {
            GTEST_SKIP() << "running as root without setpriv";
        }
        if (GetParam()) {
            delegate();
        }
    }
    void TearDown() override {
        if (!m_delegated.empty()) {
            ::rmdir(directoryOf(m_delegated).c_str());
        }
    }

    // A cgroup beneath this process's own that belongs to nobody, as systemd hands a user's units to them.
    void delegate() {
        const std::optional<std::string> own = cgroupOf(::getpid());
        if (!mayFreeze() || !own) {
            GTEST_SKIP() << "no cgroup v2 hierarchy this process may write";
        }
        m_delegated = (*own == "/" ? std::string() : *own) + "/hold-test-" + std::to_string(::getpid());
        const std::string folder = directoryOf(m_delegated);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        for (const std::string& path : {folder, folder + "/cgroup.procs", folder + "/cgroup.threads"}) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
    }

    QString m_setpriv;
    std::string m_delegated;
};

TEST_P(UnprivilegedHold, StaysHeldAfterAContinue) {
    QTemporaryDir folder;
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(folder.path(), open | QFile::WriteGroup | QFile::WriteOther);
    const QString probe = QDir(folder.path()).filePath(QStringLiteral("hold_probe"));
    const QString fixture = QDir(folder.path()).filePath(QStringLiteral("watch_fixture"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HOLD_PROBE_PATH), probe));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), fixture));
    QFile::setPermissions(probe, open);
    QFile::setPermissions(fixture, open);

    // The probe starts in the delegated cgroup, and so does the launch it holds.
    const QByteArray procs = QByteArray::fromStdString(directoryOf(m_delegated) + "/cgroup.procs");
    ForkedProgram::Options options;
    options.readOutput = true;
    if (!m_delegated.empty()) {
        options.beforeExec = [&procs] {
            const int fd = ::open(procs.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, "0", 1);
                ::close(fd);
            }
        };
    }
    ForkedProgram process(m_setpriv,
                          {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), probe, fixture, folder.path()},
                          options);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
    const QList<QByteArray> lines = process.output().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], GetParam() ? "frozen" : "guarded");
    EXPECT_EQ(lines[1], "held");
    EXPECT_EQ(lines[2], "ran");
}

INSTANTIATE_TEST_SUITE_P(Cgroups, UnprivilegedHold, ::testing::Values(true, false), [](const auto& testInfo) {
    return std::string(testInfo.param ? "Delegated" : "NoneWritable");
});

} // namespace
