// The helper program itself, started as the desktop starts it, beside a stand-in for the main program. It is
// the helper's own main, built with the pauses the tests use (ShortIntervals).
#include "ProgramFolder.h"
#include "platform/linux/SignalProcessControl.h"
#include "support/ShortIntervals.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void terminate(qint64 pid) {
    platform::SignalProcessControl().send(pid, platform::ProcessControl::Signal::Terminate);
}

// The one running main program, once there is exactly one, it is not `old` and it has recorded its start.
qint64 waitForOneMainProgramOtherThan(const ProgramFolder& folder, qint64 old) {
    qint64 found = 0;
    waitUntil([&] {
        const QList<qint64> running = folder.running(folder.sentrel());
        found = running.size() == 1 && running.first() != old && folder.starts().contains(running.first())
                    ? running.first()
                    : 0;
        return found != 0;
    });
    return found;
}

// Whether `helper` watches `pid` for its end: it holds a pidfd of it, whose fdinfo names the process.
bool watches(qint64 helper, qint64 pid) {
    const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(helper));
    for (const QString& fd : fds.entryList(QDir::Files)) {
        QFile info(fds.filePath(fd));
        if (info.open(QIODevice::ReadOnly) && info.readAll().split('\n').contains("Pid:\t" + QByteArray::number(pid))) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(Kestrix, StartsTheMainProgramAndStartsItAgainWheneverItIsKilled) {
    TempHome home;
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_NE(folder.start(folder.kestrix()), 0);

    const qint64 first = waitForOneMainProgramOtherThan(folder, 0);
    ASSERT_NE(first, 0);
    terminate(first);
    const qint64 second = waitForOneMainProgramOtherThan(folder, first);
    ASSERT_NE(second, 0);
    terminate(second);
    const qint64 third = waitForOneMainProgramOtherThan(folder, second);
    ASSERT_NE(third, 0);

    EXPECT_EQ(folder.starts(), (QList<qint64>{first, second, third}));
    EXPECT_EQ(folder.running(folder.kestrix()).size(), 1);
}

TEST(Kestrix, WatchesAMainProgramThatRunsAlreadyAndLaunchesNothing) {
    TempHome home;
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const qint64 running = folder.start(folder.sentrel());
    ASSERT_EQ(waitForOneMainProgramOtherThan(folder, 0), running);

    const qint64 helper = folder.start(folder.kestrix());
    ASSERT_NE(helper, 0);
    ASSERT_TRUE(waitUntil([&] { return watches(helper, running); }));
    EXPECT_EQ(folder.starts(), QList<qint64>{running});

    terminate(running);
    const qint64 next = waitForOneMainProgramOtherThan(folder, running);
    ASSERT_NE(next, 0);
    EXPECT_EQ(folder.starts(), (QList<qint64>{running, next}));
}

TEST(Kestrix, RestartsAMainProgramThatExitsAtOnceWithPausesNotInALoop) {
    TempHome home;
    ProgramFolder folder(ProgramFolder::MainProgram::ExitsAtOnce);
    ASSERT_TRUE(folder.isValid());
    ASSERT_NE(folder.start(folder.kestrix()), 0);

    ASSERT_TRUE(waitUntil([&] { return folder.startTimes().size() >= 4; })) << "started again after it ended";
    const QList<qint64> times = folder.startTimes();
    const Intervals intervals = ShortIntervals::quick();
    int pause = intervals.firstRestartDelayMs;
    for (int i = 1; i < 4; ++i) {
        // Timers may fire a little early.
        EXPECT_GE(times[i] - times[i - 1], pause * 9 / 10) << "the pause before start " << i;
        pause = std::min(2 * pause, intervals.maxRestartDelayMs);
    }
    EXPECT_EQ(folder.running(folder.kestrix()).size(), 1);
}

TEST(Kestrix, StaysRunningAndIdleWithoutAMainProgramBesideIt) {
    TempHome home;
    ProgramFolder folder(ProgramFolder::MainProgram::Missing);
    ASSERT_TRUE(folder.isValid());
    const qint64 helper = folder.start(folder.kestrix());
    ASSERT_NE(helper, 0);

    QTest::qWait(1500);
    EXPECT_EQ(folder.running(folder.kestrix()), QList<qint64>{helper});
    EXPECT_TRUE(folder.starts().isEmpty());
}
