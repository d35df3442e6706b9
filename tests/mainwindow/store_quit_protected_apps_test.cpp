#include "store_fixture.h"

#include "protection/QuitProtectedApps.h"
#include "protection/HeldLaunches.h"
#include "core/ProtectedList.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

// Protected applications made of real programs under names of their own, so that no other process on
// the machine answers to them.
class QuitProtectedApps : public StoreTest {
protected:
    QString makeProgram(const QString& role, const QString& original) {
        const QString name = QStringLiteral("sentrel-test-%1-%2").arg(role).arg(QCoreApplication::applicationPid());
        const QString path = m_bin.path() + '/' + name;
        EXPECT_TRUE(QFile::copy(original, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return name;
    }

    // `ignoringTerm`: deaf to SIGTERM, as `trap '' TERM; exec program` starts it.
    QProcess* start(const QString& name, const QStringList& arguments, bool ignoringTerm = false) {
        auto* process = new QProcess(window);
        if (ignoringTerm) {
            process->setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        }
        process->start(m_bin.path() + '/' + name, arguments);
        EXPECT_TRUE(process->waitForStarted());
        m_processes << process;
        return process;
    }

    void protect(const QString& name) { ProtectedList::shared().append({name, m_bin.path() + '/' + name, name, {}}); }

    void TearDown() override {
        for (QProcess* process : m_processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        StoreTest::TearDown();
    }

    static bool endedBySigterm(QProcess* process) {
        // It may have ended already, while the event loop ran during the wait.
        const bool ended = process->state() == QProcess::NotRunning || process->waitForFinished(10000);
        return ended && process->exitStatus() == QProcess::CrashExit && process->exitCode() == 15;
    }

private:
    QTemporaryDir m_bin;
    QList<QProcess*> m_processes;
};

TEST_F(QuitProtectedApps, AsksEachRunningApplicationToQuit) {
    const QString first = makeProgram("first", "/bin/sleep");
    const QString second = makeProgram("second", "/bin/sleep");
    const QString notRunning = makeProgram("idle", "/bin/sleep");
    const QString unprotected = makeProgram("other", "/bin/sleep");
    QProcess* a1 = start(first, {"60"});
    QProcess* a2 = start(first, {"60"});
    QProcess* b = start(second, {"60"});
    QProcess* other = start(unprotected, {"60"});
    protect(first);
    protect(notRunning);
    protect(second);
    GlobalProperties::unlockedApplications = first + second + first + "tail";

    EXPECT_TRUE(protection::killallBlockedApps());

    EXPECT_TRUE(endedBySigterm(a1));
    EXPECT_TRUE(endedBySigterm(a2));
    EXPECT_TRUE(endedBySigterm(b));
    EXPECT_EQ(other->state(), QProcess::Running);
    EXPECT_EQ(GlobalProperties::unlockedApplications, first + "tail"); // one occurrence of each name removed
    EXPECT_EQ(ProtectedList::shared().processNames().size(), 3);       // quitting leaves the protected list as it is
}

TEST_F(QuitProtectedApps, EmptyListAsksNothing) {
    GlobalProperties::unlockedApplications = "gedit";
    EXPECT_TRUE(protection::killallBlockedApps());
    EXPECT_EQ(GlobalProperties::unlockedApplications, QStringLiteral("gedit"));
}

TEST_F(QuitProtectedApps, AnApplicationThatStaysDoesNotHoldUpTheOthers) {
    // A shell that ignores SIGTERM, then an application that quits: the wait is bounded and goes on.
    const QString stubborn = makeProgram("stubborn", "/bin/sh");
    const QString polite = makeProgram("polite", "/bin/sleep");
    QProcess* s = start(stubborn, {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"});
    ASSERT_TRUE(s->waitForReadyRead(10000)); // the trap is set
    QProcess* p = start(polite, {"60"});
    protect(stubborn);
    protect(polite);
    GlobalProperties::unlockedApplications = stubborn + polite;

    EXPECT_TRUE(protection::killallBlockedApps());

    EXPECT_TRUE(endedBySigterm(p));
    EXPECT_EQ(s->state(), QProcess::Running);
    EXPECT_TRUE(GlobalProperties::unlockedApplications.isEmpty());
}

TEST_F(QuitProtectedApps, ALaunchTheLockRoadHoldsIsRefusedNeverContinued) {
    // Held at its start and deaf to the request: continued, it would run without the password.
    const QString held = makeProgram("held", "/bin/sleep");
    QProcess* h = start(held, {"60"}, true);
    ASSERT_TRUE(HeldLaunches().hold({held, h->processId(), QString()}));
    protect(held);
    GlobalProperties::unlockedApplications = held;

    EXPECT_TRUE(protection::killallBlockedApps());

    ASSERT_TRUE(h->state() == QProcess::NotRunning || h->waitForFinished(10000));
    EXPECT_EQ(h->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(h->exitCode(), SIGKILL);
    EXPECT_TRUE(GlobalProperties::unlockedApplications.isEmpty());
}

} // namespace
