#include "platform/linux/PidWatcher.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using platform::PidWatcher;

namespace {

// A stand-in program that runs until it is ended.
struct Child {
    Child() {
        process.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("FAKE_SENTREL_LOG");
            env.remove("FAKE_SENTREL_EXIT");
            return env;
        }());
        process.start(FAKE_SENTREL_EXECUTABLE, {});
        process.waitForStarted();
    }
    ~Child() {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
};

} // namespace

TEST(PidWatcher, ReportsTheEndOfTheWatchedProcessOnce) {
    Child child;
    const qint64 pid = child.process.processId();
    ASSERT_GT(pid, 0);
    PidWatcher watcher;
    QSignalSpy exited(&watcher, &PidWatcher::exited);
    ASSERT_TRUE(watcher.watch(pid));

    child.process.terminate();
    ASSERT_TRUE(exited.wait(15000));
    QTest::qWait(100);
    ASSERT_EQ(exited.count(), 1);
    EXPECT_EQ(exited.at(0).at(0).toLongLong(), pid);
}

TEST(PidWatcher, RefusesAProcessThatHasEnded) {
    qint64 pid = 0;
    {
        Child child;
        pid = child.process.processId();
    }
    ASSERT_GT(pid, 0);
    PidWatcher watcher;
    EXPECT_FALSE(watcher.watch(pid));
    EXPECT_FALSE(watcher.watch(0));
    EXPECT_FALSE(watcher.watch(-1));
}

// A stopped watch must not report later, or the helper would start the main program once too often.
TEST(PidWatcher, ReportsNothingOnceStopped) {
    Child child;
    PidWatcher watcher;
    QSignalSpy exited(&watcher, &PidWatcher::exited);
    ASSERT_TRUE(watcher.watch(child.process.processId()));
    watcher.stop();

    child.process.terminate();
    ASSERT_TRUE(child.process.waitForFinished(15000));
    QTest::qWait(300);
    EXPECT_EQ(exited.count(), 0);
}
