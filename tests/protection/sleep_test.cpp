// Quitting the protected applications before sleep, against python3-dbusmock's logind on a private
// system bus, with real processes to quit.
#include "core/GlobalProperties.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "platform/linux/LogindSleepNotifier.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/Sleeping.h"
#include "protection/WorkspaceNotifications.h"
#include "support/PrivateSystemBus.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "widgets/lists/ScrollingListbox.h"
#include "protection/ProtectionProperties.h"
#include "app/SharedState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

class SleepQuit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_bus.isUp() || !m_bus.startTemplate(QStringLiteral("logind"), kLogind)) {
            GTEST_SKIP() << "no dbus-daemon or python3-dbusmock";
        }
        platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
        platform::Services::setProcessTable(std::make_unique<platform::ProcProcessTable>());
        QDBusConnection bus = m_bus.connection(QStringLiteral("sentrel"));
        platform::Services::setSleepNotifierFactory([bus] {
            auto notifier = std::make_unique<platform::LogindSleepNotifier>(bus);
            return notifier;
        });
        // Made first: its start-up makes a sleep notifier of its own, which the reset drops again.
        m_window = startedWindow();
        SharedState::resetAll();
        m_window->ListboxBlockedApps()->DeleteAllRows();
        setQuitOption(true);
    }

    void TearDown() override {
        for (QProcess* process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        // With the main window goes the first-run window its start put up.
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
    }

    void setQuitOption(bool on) {
        const QSignalBlocker blocker(m_window->PrefQuitBlockedafterSleep());
        Settings::shared().setOption(Settings::Option::QuitBlockedafterSleep, on);
    }

    // A real program under a name of its own, running and protected: `sleep 60`, or with `ignoringQuit` a
    // shell that ignores the request to quit.
    QProcess* startProtected(const char* role, bool ignoringQuit = false) {
        const QString name = QStringLiteral("%1-%2").arg(QLatin1String(role)).arg(QCoreApplication::applicationPid());
        const QString path = m_bin.filePath(name);
        QFile::copy(ignoringQuit ? QStringLiteral("/bin/sh") : QStringLiteral("/bin/sleep"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        auto* process = new QProcess();
        m_processes << process;
        process->start(path, ignoringQuit ? QStringList{QStringLiteral("-c"),
                                                        QStringLiteral("trap '' TERM; while :; do sleep 1; done")}
                                          : QStringList{QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted());
        ProtectedList::shared().append({name, path, name, {}});
        return process;
    }

    int inhibitors() {
        const QDBusMessage reply = m_bus.call(kLogind, kPath, kManager, QStringLiteral("ListInhibitors"));
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return -1;
        }
        const QDBusArgument list = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            count += what == QLatin1String("sleep") && mode == QLatin1String("delay") ? 1 : 0;
        }
        list.endArray();
        return count;
    }

    bool inhibitorsBecome(int count) {
        return QTest::qWaitFor([&] { return inhibitors() == count; }, 10000);
    }

    // How long logind waits for the handler before the machine sleeps all the same.
    void setSleepDelay(qulonglong usec) {
        const QDBusMessage reply =
            m_bus.call(kLogind, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperty"),
                       {kManager, QStringLiteral("InhibitDelayMaxUSec"), QVariant::fromValue(QDBusVariant(usec))});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // What logind sends before the machine sleeps (true) and after it wakes (false).
    void prepareForSleep(bool start) {
        const QDBusMessage reply =
            m_bus.call(kLogind, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                       {kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                        QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(start))})});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    PrivateSystemBus m_bus;
    QTemporaryDir m_bin;
    TempHome m_home;
    MainWindow* m_window = nullptr;
    QList<QProcess*> m_processes;
};

} // namespace

TEST_F(SleepQuit, SleepEndsEveryProtectedApplicationThenGivesTheSleepBack) {
    QProcess* first = startProtected("sleepy-a");
    QProcess* second = startProtected("sleepy-b");
    // One of them is stopped, as a program suspended from its terminal is.
    platform::SignalProcessControl().send(second->processId(), platform::ProcessControl::Signal::Stop);

    Sleeping sleeping;
    ASSERT_TRUE(sleeping.Valid());
    sleeping.setCallEvents(true);
    ASSERT_TRUE(inhibitorsBecome(1));

    prepareForSleep(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(inhibitorsBecome(0));

    prepareForSleep(false);
    EXPECT_TRUE(inhibitorsBecome(1));
}

// The handler has logind's delay, less a margin, for its work: it stops waiting for a program that does not
// quit and gives the sleep back while that program still runs.
TEST_F(SleepQuit, HandlerKeepsTheLaunchObserverAndGivesTheSleepBackWithinTheDelay) {
    setSleepDelay(1'000'000);
    QProcess* stubborn = startProtected("stubborn", true);
    ProtectionProperties::WorkSpaceCenter = std::make_shared<SharedWorkspace>();
    ProtectionProperties::NotificationCenter = ProtectionProperties::WorkSpaceCenter->notificationCenter();
    ProtectionProperties::launchObserver = std::make_shared<LaunchObserver>();
    ProtectionProperties::terminationObserver = std::make_shared<TerminationObserver>();
    auto& center = *ProtectionProperties::NotificationCenter;
    center.addObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
    center.addObserver(ProtectionProperties::terminationObserver.get(), SharedWorkspace::TerminationNotification);

    Sleeping sleeping;
    bool launchObserved = false;
    bool terminationObserved = true;
    int heldDuringHandler = -1;
    QObject::connect(&sleeping, &Sleeping::SleepDemand, [&] {
        // Runs just before the handler; the checks run inside the handler's wait.
        QTimer::singleShot(100, [&] {
            launchObserved =
                center.hasObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
            terminationObserved = center.hasObserver(ProtectionProperties::terminationObserver.get(),
                                                     SharedWorkspace::TerminationNotification);
            heldDuringHandler = inhibitors();
        });
    });
    sleeping.setCallEvents(true);
    ASSERT_TRUE(inhibitorsBecome(1));

    prepareForSleep(true);
    ASSERT_TRUE(inhibitorsBecome(0));
    EXPECT_EQ(stubborn->state(), QProcess::Running);
    EXPECT_EQ(heldDuringHandler, 1); // logind waits for the handler
    EXPECT_TRUE(launchObserved);
    EXPECT_FALSE(terminationObserved);
    EXPECT_TRUE(
        center.hasObserver(ProtectionProperties::terminationObserver.get(), SharedWorkspace::TerminationNotification));
}

TEST_F(SleepQuit, NothingIsQuitWithTheOptionOffOrTheLockWindowUp) {
    for (const bool lockWindowUp : {false, true}) {
        SCOPED_TRACE(lockWindowUp ? "lock window up" : "option off");
        setQuitOption(lockWindowUp);
        GlobalProperties::PasswordWindowIsShown = lockWindowUp;
        QProcess* app = startProtected(lockWindowUp ? "awake-b" : "awake-a");
        Sleeping sleeping;
        sleeping.setCallEvents(true);
        ASSERT_TRUE(inhibitorsBecome(1));
        prepareForSleep(true);
        ASSERT_TRUE(inhibitorsBecome(0)); // the sleep is given back all the same
        EXPECT_EQ(app->state(), QProcess::Running);
        sleeping.setCallEvents(false);
        prepareForSleep(false);
    }
}

TEST(SleepNotifier, IsNotValidWithoutLogind) {
    PrivateSystemBus bus;
    if (!bus.isUp()) {
        GTEST_SKIP() << "no dbus-daemon";
    }
    platform::LogindSleepNotifier notifier(bus.connection());
    EXPECT_FALSE(notifier.isValid());
    notifier.setCallEvents(true);
    EXPECT_FALSE(notifier.holdsInhibitor());
}
