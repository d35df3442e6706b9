// The lock road end to end: real processes started from a real executable, watched by the real
// workspace service, stopped, and resumed or ended through the lock window.
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/MasterPassword.h"
#include "core/Translations.h"
#include "core/ProtectedList.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeWorkspace.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/LockWindow.h"
#include "protection/WorkspaceNotifications.h"
#include "support/ShortIntervals.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "lock_window_wait.h"
#include "support/TestChildren.h"
#include "protection/ProtectionProperties.h"
#include "app/SharedState.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <signal.h>

namespace {

const QString kPassword = QStringLiteral("secret1");

// Test programs run side by side and every one of them watches all of the user's launches, so each
// names its applications after its own process.
QString uniqueName(const char* stem) {
    return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
}

// Held: stopped, or frozen by the hold.
bool isStopped(qint64 pid) {
    return platform::isHeld(pid);
}

// A stop signal takes effect once the kernel next schedules the process, which on a busy machine is a
// moment after the signal was sent.
bool becomesStopped(qint64 pid) {
    return QTest::qWaitFor([pid] { return isStopped(pid); }, 3000);
}

// Waits with the event loop running: the lock road itself runs from it.
bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
    return QTest::qWaitFor(condition, ms);
}

bool waitForExit(QProcess* process) {
    return waitFor([process] { return process->state() == QProcess::NotRunning; });
}

void typeInto(LockWindow* spinner, const QString& text) {
    QLineEdit* field = spinner->EnterPassword();
    field->setFocus();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class LockRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QStringLiteral(WATCH_FIXTURE_PATH))) {
            GTEST_SKIP() << "fixture program missing";
        }
        SharedState::resetAll();
        platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
        platform::Services::setProcessTable(std::make_unique<platform::ProcProcessTable>());
        platform::Services::setWorkspace(std::make_unique<platform::LinuxWorkspace>());

        m_guardedName = uniqueName("guarded");
        m_guarded = installCopy(m_guardedName);
        m_free = installCopy(uniqueName("free"));

        MainWindow* window = startedWindow();
        window->hide();
        ASSERT_TRUE(core::setMasterPassword(kPassword));
        protect(m_guardedName, m_guarded);
    }

    void TearDown() override {
        if (LockWindow* spinner = LockWindow::existingInstance(); spinner && spinner->isVisible()) {
            spinner->terminateLock();
        }
        endProcesses(m_processes);
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
        platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
    }

    QString installCopy(const QString& name) {
        const QString path = QDir(m_home.path()).filePath(name);
        QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Marks an application protected the way the main window's list edits do: observers off, arrays
    // changed together, observers on again.
    void protect(const QString& name, const QString& path) {
        auto center = ProtectionProperties::NotificationCenter;
        center->removeObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
        center->removeObserver(ProtectionProperties::terminationObserver.get(),
                               SharedWorkspace::TerminationNotification);
        ProtectedList::shared().append({name, path, name, {}});
        center->addObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
        center->addObserver(ProtectionProperties::terminationObserver.get(), SharedWorkspace::TerminationNotification);
    }

    // `ignoringTerm`: started as `trap '' TERM; exec program` starts it, deaf to SIGTERM.
    QProcess* start(const QString& path, bool ignoringTerm = false) {
        auto* process = new QProcess();
        if (ignoringTerm) {
            process->setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        }
        m_processes.append(process);
        process->start(path, {QDir(m_home.path()).filePath(QStringLiteral("marker-%1").arg(m_processes.size()))});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    QString logText() const {
        return GlobalProperties::LogDictionary ? QString::fromUtf8(GlobalProperties::LogDictionary->toJson())
                                               : QString();
    }

    TempHome m_home;
    QString m_guardedName;
    QString m_guarded;
    QString m_free;
    QList<QProcess*> m_processes;
};

} // namespace

TEST_F(LockRoad, RightPasswordLetsTheStoppedApplicationRun) {
    QProcess* app = start(m_guarded);
    const qint64 pid = app->processId();
    bool stoppedWhileAsking = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        stoppedWhileAsking = becomesStopped(pid);
        typeInto(spinner, kPassword);
    });
    ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_guardedName); }));
    EXPECT_TRUE(stoppedWhileAsking);
    EXPECT_TRUE(waitFor([&] { return !isStopped(pid); }));
    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_TRUE(logText().contains(Translations::t_launchedvalidpassword()));
    EXPECT_TRUE(waitFor([] { return !GlobalProperties::isBusy; }));
}

TEST_F(LockRoad, WrongPasswordIsLoggedAndKeepsItStopped) {
    QProcess* app = start(m_guarded);
    const qint64 pid = app->processId();
    bool stillAsking = false;
    bool stillStopped = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        typeInto(spinner, QStringLiteral("wrong"));
        stillAsking = spinner->isVisible();
        stillStopped = becomesStopped(pid);
        QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
    });
    ASSERT_TRUE(waitForExit(app));
    EXPECT_TRUE(stillAsking);
    EXPECT_TRUE(stillStopped);
    EXPECT_TRUE(logText().contains(Translations::t_passwordentryfailed()));
    EXPECT_FALSE(GlobalProperties::unlockedApplications.contains(m_guardedName));
}

TEST_F(LockRoad, AutoCloseEndsTheApplication) {
    Intervals quickClose = Intervals::current();
    quickClose.lockAutoCloseMs = 300;
    const ShortIntervals intervals(quickClose);
    startedWindow()->PrefCloseWindow()->setChecked(true);
    QProcess* app = start(m_guarded);
    // Nobody answers the lock window: its time-out alone takes it away. One that stays is ended, so that
    // the test does not hang in its modal loop.
    bool closedByItself = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        closedByItself = waitFor([spinner] { return !spinner->isVisible(); });
        if (!closedByItself) {
            spinner->terminateLock();
        }
    });
    ASSERT_TRUE(waitForExit(app));
    EXPECT_TRUE(closedByItself);
    EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
}

TEST_F(LockRoad, RefusedLaunchesEndEvenWhenTheyIgnoreSigterm) {
    QProcess* first = start(m_guarded, true);
    QProcess* second = nullptr;
    whenLockWindowShows([&](LockWindow* spinner) {
        // A second protected start while the lock is pending is refused at once.
        second = start(m_guarded, true);
        auto* poll = new QTimer();
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, spinner, &second] {
            if (second->state() == QProcess::NotRunning) {
                poll->stop();
                poll->deleteLater();
                QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
            }
        });
        poll->start();
    });
    ASSERT_TRUE(waitForExit(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->state(), QProcess::NotRunning);
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second->exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(logText().contains(Translations::t_launchedvalidpassword()));
}

TEST_F(LockRoad, EntryThatIsASymlinkOfAnotherNameLocksUnderItsOwnName) {
    const QString alias = QDir(m_home.path()).filePath(uniqueName("alias"));
    ASSERT_TRUE(QFile::link(m_free, alias));
    protect(QFileInfo(alias).fileName(), alias);
    QProcess* app = start(alias, true);
    QString shownFor;
    whenLockWindowShows([&](LockWindow* spinner) {
        shownFor = spinner->lock() ? spinner->lock()->name : QString();
        QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
    });
    ASSERT_TRUE(waitForExit(app));
    EXPECT_EQ(shownFor, QFileInfo(alias).fileName());
    EXPECT_EQ(app->exitStatus(), QProcess::CrashExit);
}

TEST_F(LockRoad, LockEndsWhenItsProgramIsKilledMeanwhileAndSignalsNothingLater) {
    QProcess* app = start(m_guarded);
    const qint64 pid = app->processId();
    bool closedByItself = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        // Killed from a terminal while its lock window is up.
        ::kill(pid_t(pid), SIGKILL);
        closedByItself = waitFor([&] { return !spinner->isVisible(); }, 5000);
        EXPECT_FALSE(spinner->lock().has_value());
    });
    ASSERT_TRUE(waitFor([&] { return closedByItself; }));
    ASSERT_TRUE(waitFor([] { return !GlobalProperties::isBusy; }));
    EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
    EXPECT_TRUE(logText().isEmpty() || !logText().contains(m_guardedName));

    // The lock road is free: the next start gets a lock of its own.
    QProcess* next = start(m_guarded);
    whenLockWindowShows([&](LockWindow* spinner) { typeInto(spinner, kPassword); });
    ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_guardedName); }));
    EXPECT_EQ(next->state(), QProcess::Running);
}

// A held launch that the user ends from its terminal (Ctrl+C, kill -TERM, a hang-up) ends at once and takes its lock
// window with it, and no unlock is logged. One that ignores the signal stays held, and runs once unlocked.
struct SignalCase {
    const char* name;
    int signal;
    bool ignoringTerm;
    bool ends;
};

class SignalledLaunch : public LockRoad, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalledLaunch, EndsWithItsLockWindowUnlessItIgnoresTheSignal) {
    const SignalCase& signalled = GetParam();
    QProcess* app = start(m_guarded, signalled.ignoringTerm);
    const qint64 pid = app->processId();
    bool closedByItself = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        ASSERT_TRUE(becomesStopped(pid));
        ::kill(pid_t(pid), signalled.signal);
        if (signalled.ends) {
            closedByItself = waitFor([&] { return !spinner->isVisible(); }, 5000);
            if (!closedByItself) {
                typeInto(spinner, kPassword);
            }
            return;
        }
        typeInto(spinner, kPassword);
    });
    if (signalled.ends) {
        ASSERT_TRUE(waitForExit(app));
        EXPECT_TRUE(closedByItself) << "the lock window stayed up";
        EXPECT_EQ(app->exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(logText().contains(Translations::t_launchedvalidpassword()));
    } else {
        ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_guardedName); }));
        EXPECT_TRUE(waitFor([&] { return !isStopped(pid); }));
        EXPECT_EQ(app->state(), QProcess::Running);
    }
    EXPECT_TRUE(waitFor([] { return !GlobalProperties::isBusy; }));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledLaunch,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, false, true},
                                           SignalCase{"Interrupt", SIGINT, false, true},
                                           SignalCase{"HangUp", SIGHUP, false, true},
                                           SignalCase{"IgnoredTerminate", SIGTERM, true, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LockRoad, UnprotectedAndScheduledStartsAreNeverStopped) {
    auto entry = std::make_shared<ScheduleEntry>();
    entry->Enabled = true;
    entry->day = 0;
    entry->HourStart = QDateTime(QDate::currentDate(), QTime(0, 0));
    entry->HourEnd = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    const QString scheduledName = uniqueName("scheduled");
    entry->lockedapp = scheduledName;
    entry->lockedappbundle = scheduledName;
    GlobalProperties::ScheduleList.push_back(entry);
    const QString scheduled = installCopy(scheduledName);
    protect(scheduledName, scheduled);
    if (QTime::currentTime() >= QTime(23, 59, 50)) {
        GTEST_SKIP() << "too close to midnight for an all-day schedule";
    }

    const qint64 freePid = start(m_free)->processId();
    const qint64 scheduledPid = start(scheduled)->processId();
    // Let the notifications arrive and be handled; neither process may stay stopped or meet a lock window.
    bool everStopped = false;
    bool lockShown = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) {
        QTest::qWait(20);
        const bool stopped = isStopped(freePid) || isStopped(scheduledPid);
        lockShown |= LockWindow::existingInstance() && LockWindow::existingInstance()->isVisible();
        // A held start is let go as soon as the lock road has seen it; only a lasting stop is a fault.
        everStopped = stopped && timer.elapsed() > 1000;
        if (everStopped) {
            break;
        }
    }
    EXPECT_FALSE(everStopped);
    EXPECT_FALSE(lockShown);
    EXPECT_FALSE(logText().contains(scheduledName));
}

// The fingerprint path, with a reader double whose answers the test gives.
class FingerprintRoad : public LockRoad {
protected:
    void SetUp() override {
        LockRoad::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto reader = std::make_unique<platform::fake::FakeBiometrics>();
        m_reader = reader.get();
        platform::Services::setBiometrics(std::move(reader));
        startedWindow()->PrefUseTouchID()->setChecked(true);
    }

    // Starts the protected program and waits until its finger is asked for.
    QProcess* startAndWaitForRequest() {
        QProcess* app = start(m_guarded);
        EXPECT_TRUE(waitFor([] { return ProtectionProperties::lc != nullptr; }));
        EXPECT_TRUE(becomesStopped(app->processId()));
        return app;
    }

    platform::fake::FakeBiometrics* m_reader = nullptr;
};

TEST_F(FingerprintRoad, RequestEndsWhenItsProgramIsKilledFromOutside) {
    QProcess* app = startAndWaitForRequest();
    ::kill(pid_t(app->processId()), SIGKILL);
    EXPECT_TRUE(waitFor([] { return ProtectionProperties::lc == nullptr; }));
    EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
    EXPECT_FALSE(logText().contains(m_guardedName));
}

TEST_F(FingerprintRoad, AutoCloseDuringTheRequestIsAFailedAttempt) {
    startedWindow()->PrefCloseWindow()->setChecked(true);
    QProcess* app = startAndWaitForRequest();
    LockWindow* spinner = LockWindow::instance();
    ASSERT_TRUE(spinner->TimerClose()->isActive());
    spinner->TimerClose_Action(spinner->TimerClose()); // its five seconds are up
    ASSERT_TRUE(waitForExit(app));
    EXPECT_EQ(app->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(ProtectionProperties::lc, nullptr);
    EXPECT_TRUE(logText().contains(Translations::t_touchidentryfailed()));
}

// After a fallback the password window is up while the launch observer is idle: a launch that cannot
// have the reader is refused rather than held with nobody to settle it.
TEST_F(FingerprintRoad, LaunchWhileTheFallbackWindowIsUpIsRefused) {
    QProcess* first = startAndWaitForRequest();
    QProcess* second = nullptr;
    bool secondEnded = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        m_reader->canEvaluate = false;
        second = start(m_guarded, true);
        secondEnded = waitForExit(second);
        QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
    });
    m_reader->contexts.last()->answer(false, platform::BiometricContext::UserFallback);
    ASSERT_TRUE(waitForExit(first));
    EXPECT_TRUE(secondEnded);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->exitStatus(), QProcess::CrashExit);
}

TEST(TerminationObserver, ForgetsAnUnlockedNameOnlyWhenNoProcessOfItIsLeft) {
    TempHome home;
    SharedState::resetAll();
    platform::Services::setProcessTable(std::make_unique<platform::ProcProcessTable>());
    const QString twin = uniqueName("twin");
    const QString path = QDir(home.path()).filePath(twin);
    QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    QProcess a;
    QProcess b;
    a.start(path, {QDir(home.path()).filePath("a")});
    b.start(path, {QDir(home.path()).filePath("b")});
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());

    GlobalProperties::unlockedApplications = QStringLiteral("Mail") + twin;
    TerminationObserver observer;
    const WorkspaceNotification ended{SharedWorkspace::TerminationNotification,
                                      {a.processId(), twin, path, twin, false, nullptr}};
    a.kill();
    a.waitForFinished();
    observer.Event_GotNotification(ended);
    EXPECT_EQ(GlobalProperties::unlockedApplications, QStringLiteral("Mail") + twin); // b still runs
    EXPECT_EQ(GlobalProperties::CurrentappPath, path);

    b.kill();
    b.waitForFinished();
    observer.Event_GotNotification(ended);
    EXPECT_EQ(GlobalProperties::unlockedApplications, "Mail");

    // While a lock is being handled terminations are ignored altogether.
    GlobalProperties::isBusy = true;
    GlobalProperties::unlockedApplications = twin;
    observer.Event_GotNotification(ended);
    EXPECT_EQ(GlobalProperties::unlockedApplications, twin);
    SharedState::resetAll();
    platform::Services::reset();
    platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
}
