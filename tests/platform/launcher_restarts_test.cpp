#include "platform/linux/LauncherRestarts.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

using Clock = LauncherRestarts::Clock;

const QString kPath = QStringLiteral("/usr/bin/office");
const QString kEntry = QStringLiteral("Office");

// The clock /proc gives start times on.
unsigned long long ticksSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto perSecond = static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK));
    return static_cast<unsigned long long>(now.tv_sec) * perSecond +
           static_cast<unsigned long long>(now.tv_nsec) * perSecond / 1000000000ULL;
}

class LauncherRestartsTest : public ::testing::Test {
protected:
    LauncherRestarts::Launcher self() const {
        const std::optional<ProcReader::Stat> stat = proc.stat(::getpid());
        return {::getpid(), stat ? stat->startTime : 0};
    }

    ProcReader proc;
    LauncherRestarts restarts{proc};
    const Clock::time_point ended = Clock::time_point(1h);
};

} // namespace

// The end of a let-run launch lets its launcher start the same entry once, within the window, while it is the
// process it was: every other start is a launch of its own, to be held.
TEST_F(LauncherRestartsTest, LetsTheLauncherRestartTheEndedLaunchOnceWithinTheWindow) {
    restarts.setWindow(10s);
    const struct {
        const char* what;
        LauncherRestarts::Launcher launcher;
        QString entry;
        Clock::duration after;
        bool restarts;
    } cases[] = {
        {"the launcher, at once", self(), kEntry, 1s, true},
        {"the launcher, at the window's end", self(), kEntry, 10s, true},
        {"the launcher, after the window", self(), kEntry, 10s + 1ms, false},
        {"the launcher starting another entry", self(), QStringLiteral("Other"), 1s, false},
        {"a process that had the launcher's pid before", {::getpid(), self().start + 1}, kEntry, 1s, false},
        {"an end without a launcher", {}, kEntry, 1s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherRestarts fresh(proc);
        fresh.setWindow(10s);
        fresh.noteEnd(c.launcher, kPath, c.entry, ended);
        EXPECT_EQ(fresh.takeRestart(::getpid(), kPath, kEntry, ended + c.after), c.restarts);
        EXPECT_FALSE(fresh.takeRestart(::getpid(), kPath, kEntry, ended + c.after)) << "a second restart";
    }
}

TEST_F(LauncherRestartsTest, TakesEachEndOnce) {
    restarts.setWindow(10s);
    restarts.noteEnd(self(), kPath, kEntry, ended);
    restarts.noteEnd(self(), kPath, kEntry, ended + 1s);
    EXPECT_TRUE(restarts.takeRestart(::getpid(), kPath, kEntry, ended + 2s));
    EXPECT_TRUE(restarts.takeRestart(::getpid(), kPath, kEntry, ended + 2s));
    EXPECT_FALSE(restarts.takeRestart(::getpid(), kPath, kEntry, ended + 2s));
    // pid 1 and 0 never launch anything of the user's.
    restarts.noteEnd({1, 0}, kPath, kEntry, ended);
    EXPECT_FALSE(restarts.takeRestart(1, kPath, kEntry, ended));
}

// A process is the launcher of what it starts within the window of its own start, and of nothing later.
TEST_F(LauncherRestartsTest, FindsTheLauncherByHowSoonItStartedTheLaunch) {
    // The child must start at least a clock tick after this process for the window to tell them apart.
    const unsigned long long ownStart = self().start;
    while (ticksSinceBoot() < ownStart + 2) {
        std::this_thread::sleep_for(10ms);
    }
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    const auto pid = static_cast<pid_t>(child.processId());
    const std::optional<ProcReader::Stat> childStat = proc.stat(pid);
    ASSERT_TRUE(childStat);
    ASSERT_GT(childStat->startTime, ownStart);

    restarts.setWindow(24h);
    const LauncherRestarts::Launcher launcher = restarts.launcherOf(pid);
    EXPECT_EQ(launcher.pid, ::getpid());
    EXPECT_EQ(launcher.start, ownStart);

    restarts.setWindow(0ms);
    EXPECT_EQ(restarts.launcherOf(pid).pid, 0);
    EXPECT_EQ(restarts.launcherOf(0).pid, 0);
    child.kill();
    child.waitForFinished();
}
