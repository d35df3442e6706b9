#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace platform;

namespace {

using Signal = ProcessControl::Signal;

const QString kSleep = QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath();

// A child that sleeps until it is signalled; killed at the end of the test if still there.
class SleepingChild {
public:
    explicit SleepingChild(const QString& program = kSleep) {
        m_process.start(program, {QStringLiteral("30")});
        m_started = m_process.waitForStarted();
    }
    ~SleepingChild() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    bool m_started = false;
};

// Polls /proc until the condition holds or a generous bound runs out: the kernel applies signals
// asynchronously.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) {
            return true;
        }
        QThread::msleep(5);
    }
    return condition();
}

char stateOf(const ProcessTable& table, qint64 pid) {
    const std::optional<ProcessInfo> info = table.process(pid);
    return info ? info->state : '-';
}

bool containsPid(const QList<ProcessInfo>& list, qint64 pid) {
    return std::any_of(list.begin(), list.end(), [pid](const ProcessInfo& info) { return info.pid == pid; });
}

qint64 ourUid(const TempHome& home) {
    QFile probe(home.path() + "/owner");
    probe.open(QIODevice::WriteOnly);
    probe.close();
    return QFileInfo(probe.fileName()).ownerId();
}

} // namespace

TEST(ProcProcessTable, DescribesAChildProcess) {
    TempHome home;
    SleepingChild child;
    ASSERT_TRUE(child.started());
    ProcProcessTable table;

    const std::optional<ProcessInfo> info = table.process(child.pid());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, child.pid());
    EXPECT_EQ(info->parentPid, QCoreApplication::applicationPid());
    EXPECT_EQ(info->uid, ourUid(home));
    EXPECT_EQ(info->path, kSleep);
    EXPECT_EQ(info->name, "sleep");
    EXPECT_NE(QByteArray("RSD").indexOf(info->state), -1) << info->state;

    EXPECT_TRUE(containsPid(table.processes(), child.pid()));
    EXPECT_TRUE(containsPid(table.processes(), QCoreApplication::applicationPid()));
    const QList<ProcessInfo> sleepers = table.processesNamed("sleep");
    EXPECT_TRUE(containsPid(sleepers, child.pid()));
    for (const ProcessInfo& sleeper : sleepers) {
        EXPECT_EQ(sleeper.name, "sleep");
    }
    EXPECT_FALSE(table.process(0));
}

// The command name is started from a link named like the fields that follow it in /proc/PID/stat, so a
// parser that stops at the first ')' reads the wrong state and parent.
TEST(ProcProcessTable, ParsesCommandNamesWithParenthesesAndSpaces) {
    TempHome home;
    ProcProcessTable table;
    for (const QString& name : {QStringLiteral("a) b"), QStringLiteral("x) T 1 (y")}) {
        SCOPED_TRACE(name.toStdString());
        const QString link = home.path() + '/' + name;
        ASSERT_TRUE(QFile::link(kSleep, link));
        SleepingChild child(link);
        ASSERT_TRUE(child.started());

        const std::optional<ProcessInfo> info = table.process(child.pid());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->parentPid, QCoreApplication::applicationPid());
        EXPECT_NE(QByteArray("RSD").indexOf(info->state), -1) << info->state;
        EXPECT_EQ(info->name, "sleep");
    }
}

// A folder laid out like /proc for what live processes of this user cannot show: a kernel thread without
// an executable, an executable deleted after start, and entries that are not processes.
TEST(ProcProcessTable, ReadsEdgeCasesOfProcEntries) {
    TempHome home;
    const QString root = home.path() + "/proc";
    const auto write = [&](const QString& relative, const QByteArray& content) {
        QDir().mkpath(QFileInfo(root + '/' + relative).path());
        QFile file(root + '/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("2/stat", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0\n");
    write("2/comm", "kthreadd\n");
    write("2/status", "Name:\tkthreadd\nUmask:\t0000\nState:\tS (sleeping)\nUid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\n");
    write("700/stat", "700 (tool) T 1 700 700 0 -1 4194560 0 0\n");
    write("700/comm", "tool\n");
    write("700/status", "Name:\ttool\nUid:\t1000\t1001\t1001\t1001\n");
    ASSERT_TRUE(QFile::link("/opt/tool/bin/tool (deleted)", root + "/700/exe"));
    write("701/stat", "garbage");
    write("self/stat", "1 (init) S 0 1 1 0\n");

    ProcProcessTable table(root);
    const QList<ProcessInfo> all = table.processes();
    ASSERT_EQ(all.size(), 2);

    const ProcessInfo& kernelThread = all[0];
    EXPECT_EQ(kernelThread.pid, 2);
    EXPECT_EQ(kernelThread.parentPid, 0);
    EXPECT_EQ(kernelThread.uid, 0);
    EXPECT_EQ(kernelThread.name, "kthreadd");
    EXPECT_EQ(kernelThread.path, "");

    const ProcessInfo& deleted = all[1];
    EXPECT_EQ(deleted.pid, 700);
    EXPECT_EQ(deleted.parentPid, 1);
    EXPECT_EQ(deleted.state, 'T');
    EXPECT_EQ(deleted.uid, 1000);
    EXPECT_EQ(deleted.path, "/opt/tool/bin/tool");
    EXPECT_EQ(deleted.name, "tool");
}

TEST(SignalProcessControl, StopsContinuesAndTerminatesAChild) {
    SleepingChild child;
    ASSERT_TRUE(child.started());
    const qint64 pid = child.pid();
    ProcProcessTable table;
    SignalProcessControl control;

    ASSERT_TRUE(control.send(pid, Signal::Stop));
    EXPECT_TRUE(eventually([&] { return stateOf(table, pid) == 'T'; }));

    ASSERT_TRUE(control.send(pid, Signal::Continue));
    EXPECT_TRUE(eventually([&] { return stateOf(table, pid) != 'T'; }));

    ASSERT_TRUE(control.send(pid, Signal::Terminate));
    ASSERT_TRUE(child.process().waitForFinished());
    EXPECT_EQ(child.process().exitStatus(), QProcess::CrashExit);

    EXPECT_FALSE(control.send(pid, Signal::Continue)); // reaped: nothing left to signal
}

// Continue is used so that a missing refusal shows as a failed expectation instead of stopping the
// test's own process group.
TEST(SignalProcessControl, RefusesGroupsInitAndItself) {
    SignalProcessControl control;
    for (const qint64 pid : {qint64(0), qint64(1), qint64(-5), QCoreApplication::applicationPid()}) {
        EXPECT_FALSE(control.send(pid, Signal::Continue)) << pid;
    }
}
