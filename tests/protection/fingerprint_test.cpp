// Fingerprints at launch and at the settings gate, against the real fprintd with its virtual reader on a
// private system bus, and real processes held by the real launch watcher.
#include "access/SettingsFingerprintRequest.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/MasterPassword.h"
#include "core/Translations.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "protection/QuitProtectedApps.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeWorkspace.h"
#include "platform/linux/FingerprintPrompt.h"
#include "platform/linux/FprintdBiometrics.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/PhotoTimer.h"
#include "protection/LockWindow.h"
#include "protection/WorkspaceNotifications.h"
#include "support/PrivateSystemBus.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "lock_window_wait.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "protection/ProtectionProperties.h"
#include "access/AccessProperties.h"
#include "app/SharedState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <signal.h>

namespace {

const QString kPassword = QStringLiteral("secret1");
const QString kFprint = QStringLiteral("net.reactivated.Fprint");
const QString kDevice = QStringLiteral("/net/reactivated/Fprint/Device/0");
const QString kEnrolled = QStringLiteral("f1");

bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
}

// The process's state letter, with 'T' for a launch that is held (stopped, or frozen by the hold).
char processState(qint64 pid) {
    if (platform::isHeld(pid)) {
        return 'T';
    }
    const auto info = platform::ProcProcessTable().process(pid);
    return info ? info->state : 0;
}

platform::FingerprintPrompt* visiblePrompt() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* prompt = qobject_cast<platform::FingerprintPrompt*>(widget); prompt && prompt->isVisible()) {
            return prompt;
        }
    }
    return nullptr;
}

// fprintd with its virtual reader, and python3-dbusmock's polkit allowing what fprintd asks it.
class VirtualReader {
public:
    VirtualReader(PrivateSystemBus& bus, bool enroll) : m_bus(bus) {
        m_socket = QDir(bus.folder()).filePath(QStringLiteral("reader"));
        const QString state = QDir(bus.folder()).filePath(QStringLiteral("state"));
        QDir().mkpath(state);
        if (!bus.startTemplate(QStringLiteral("polkitd"), QStringLiteral("org.freedesktop.PolicyKit1"))) {
            return;
        }
        bus.call(QStringLiteral("org.freedesktop.PolicyKit1"), QStringLiteral("/org/freedesktop/PolicyKit1/Authority"),
                 QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AllowUnknown"), {true});
        if (!QFile::exists(QStringLiteral("/usr/libexec/fprintd")) ||
            !bus.start(QStringLiteral("/usr/libexec/fprintd"), {QStringLiteral("-t")},
                       {{QStringLiteral("FP_VIRTUAL_DEVICE"), m_socket}, {QStringLiteral("STATE_DIRECTORY"), state}}) ||
            !bus.waitForName(kFprint)) {
            return;
        }
        m_up = !enroll || this->enroll();
    }

    bool isUp() const { return m_up; }

    // One finger on the reader; the reader listens only while it is claimed.
    bool scan(const QString& finger) {
        if (!waitFor([&] { return QFile::exists(m_socket); })) {
            return false;
        }
        QLocalSocket socket;
        socket.connectToServer(m_socket);
        if (!socket.waitForConnected(5000)) {
            return false;
        }
        socket.write(QStringLiteral("SCAN %1").arg(finger).toUtf8());
        const bool written = socket.waitForBytesWritten(5000);
        socket.disconnectFromServer();
        return written;
    }

private:
    // The reader takes five scans of a finger to enroll it.
    bool enroll() {
        QProcess* enrolling =
            m_bus.start(QStringLiteral("fprintd-enroll"), {QStringLiteral("-f"), QStringLiteral("right-index-finger")});
        if (enrolling == nullptr) {
            return false;
        }
        QByteArray output;
        int stages = 0;
        while (!output.contains("enroll-completed")) {
            if (!scan(kEnrolled) || !waitFor([&] {
                    return (output += enrolling->readAllStandardOutput()).count("Enroll result") > stages;
                })) {
                return false;
            }
            ++stages;
        }
        return (enrolling->state() == QProcess::NotRunning || enrolling->waitForFinished(10000)) &&
               enrolling->exitCode() == 0;
    }

    PrivateSystemBus& m_bus;
    QString m_socket;
    bool m_up = false;
};

// A fresh home, the real launch watcher, and fingerprints from fprintd on the private bus.
class Fingerprint : public ::testing::Test {
protected:
    void start(bool withFprintd, bool enroll) {
        if (!m_bus.isUp()) {
            GTEST_SKIP() << "no dbus-daemon";
        }
        if (withFprintd) {
            m_reader = std::make_unique<VirtualReader>(m_bus, enroll);
            if (!m_reader->isUp()) {
                GTEST_SKIP() << "no fprintd with its virtual reader, or no python3-dbusmock";
            }
        }
        SharedState::resetAll();
        platform::Services::setBiometrics(std::make_unique<platform::FprintdBiometrics>(m_bus.connection("sentrel")));
        platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
        platform::Services::setProcessTable(std::make_unique<platform::ProcProcessTable>());
        platform::Services::setWorkspace(std::make_unique<platform::LinuxWorkspace>());

        m_name = QStringLiteral("touched%1").arg(QCoreApplication::applicationPid());
        m_path = QDir(m_home.path()).filePath(m_name);
        QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), m_path);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        MainWindow* window = startedWindow();
        window->hide();
        const QSignalBlocker blocker(window->PrefUseTouchID());
        Settings::shared().setOption(Settings::Option::UseTouchID, true);
        ASSERT_TRUE(core::setMasterPassword(kPassword));
        protect();
    }

    void TearDown() override {
        if (platform::FingerprintPrompt* prompt = visiblePrompt()) {
            prompt->cancelButton()->click();
        }
        if (LockWindow* spinner = LockWindow::existingInstance(); spinner && spinner->isVisible()) {
            spinner->terminateLock();
        }
        if (m_app) {
            if (m_app->processId() > 1) {
                ::kill(pid_t(m_app->processId()), SIGCONT);
            }
            m_app->kill();
            m_app->waitForFinished(3000);
        }
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
        platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
        // Lets the reader go before fprintd does.
        QTest::qWait(0);
    }

    void protect() {
        auto center = ProtectionProperties::NotificationCenter;
        center->removeObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
        ProtectedList::shared().append({m_name, m_path, m_name, {}});
        center->addObserver(ProtectionProperties::launchObserver.get(), SharedWorkspace::LaunchNotification);
    }

    // Starts the protected program and waits until it is held and the prompt asks for a finger.
    // `ignoringTerm`: the program is deaf to SIGTERM, as `trap '' TERM; exec program` starts it.
    qint64 launchAndWaitForPrompt(bool ignoringTerm = false) {
        m_app = std::make_unique<QProcess>();
        if (ignoringTerm) {
            m_app->setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        }
        m_app->start(m_path, {QDir(m_home.path()).filePath(QStringLiteral("marker"))});
        EXPECT_TRUE(m_app->waitForStarted());
        EXPECT_TRUE(waitFor([] { return visiblePrompt() != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return processState(m_app->processId()) == 'T'; }));
        return m_app->processId();
    }

    void expectPasswordWindowAtOnce() {
        bool promptShown = true;
        char stateWhileAsking = 0;
        whenLockWindowShows([&](LockWindow* spinner) {
            promptShown = visiblePrompt() != nullptr;
            stateWhileAsking = processState(m_app->processId());
            QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
        });
        m_app = std::make_unique<QProcess>();
        m_app->start(m_path, {QDir(m_home.path()).filePath(QStringLiteral("marker"))});
        ASSERT_TRUE(m_app->waitForStarted());
        ASSERT_TRUE(waitFor([&] { return m_app->state() == QProcess::NotRunning; }));
        EXPECT_FALSE(promptShown);
        EXPECT_EQ(stateWhileAsking, 'T');
    }

    // The rows of the log list, one event each.
    QString logText() const {
        QStringList rows;
        ListBoxTV* list = startedWindow()->cocoaListbox();
        for (int i = 0; i < list->ListCount(); ++i) {
            rows << list->Cell(i, 0);
        }
        return rows.join(QLatin1Char('\n'));
    }

    static bool killedOutright(const QProcess& app) {
        return app.state() == QProcess::NotRunning && app.exitStatus() == QProcess::CrashExit &&
               app.exitCode() == SIGKILL;
    }

    PrivateSystemBus m_bus;
    TempHome m_home;
    std::unique_ptr<VirtualReader> m_reader;
    std::unique_ptr<QProcess> m_app;
    QString m_name;
    QString m_path;
};

} // namespace

TEST_F(Fingerprint, MatchingFingerLetsTheHeldLaunchRun) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    const qint64 pid = launchAndWaitForPrompt();
    ASSERT_TRUE(m_reader->scan(kEnrolled));
    ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_name); }));
    EXPECT_TRUE(waitFor([&] { return processState(pid) != 'T'; }));
    EXPECT_EQ(m_app->state(), QProcess::Running);
    EXPECT_TRUE(logText().contains(QStringLiteral("\"%1\" %2").arg(m_name, Translations::t_launchedvalidTouchID())));
    EXPECT_EQ(visiblePrompt(), nullptr);
    EXPECT_EQ(ProtectionProperties::lc, nullptr);
}

TEST_F(Fingerprint, OtherFingerEndsTheHeldLaunchAndIsLogged) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    launchAndWaitForPrompt();
    ASSERT_TRUE(m_reader->scan(QStringLiteral("someone-else")));
    ASSERT_TRUE(waitFor([&] { return m_app->state() == QProcess::NotRunning; }));
    EXPECT_EQ(m_app->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(m_app->exitCode(), SIGKILL); // it ran none of its own code
    EXPECT_TRUE(logText().contains(QStringLiteral("\"%1\" %2").arg(m_name, Translations::t_touchidentryfailed())));
    EXPECT_FALSE(logText().contains(Translations::t_Photoevidencetaken()));
    EXPECT_FALSE(GlobalProperties::unlockedApplications.contains(m_name));
}

TEST_F(Fingerprint, FallbackButtonAsksForThePassword) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    const qint64 pid = launchAndWaitForPrompt();
    char stateWhileAsking = 0;
    whenLockWindowShows([&](LockWindow* spinner) {
        stateWhileAsking = processState(pid);
        QTest::keyClicks(spinner->EnterPassword(), kPassword);
        QTest::keyClick(spinner->EnterPassword(), Qt::Key_Return);
    });
    EXPECT_EQ(visiblePrompt()->fallbackButton()->text(), QStringLiteral("Enter Password"));
    visiblePrompt()->fallbackButton()->click();
    ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_name); }));
    EXPECT_EQ(stateWhileAsking, 'T');
    EXPECT_TRUE(waitFor([&] { return processState(pid) != 'T'; }));
    EXPECT_TRUE(logText().contains(Translations::t_launchedvalidpassword()));
    EXPECT_FALSE(logText().contains(Translations::t_touchidentryfailed()));
}

TEST_F(Fingerprint, AnswerFromAnotherBusClientIsIgnored) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    const qint64 pid = launchAndWaitForPrompt();
    QDBusMessage forged =
        QDBusMessage::createSignal(kDevice, kFprint + QStringLiteral(".Device"), QStringLiteral("VerifyStatus"));
    forged << QStringLiteral("verify-match") << true;
    ASSERT_TRUE(m_bus.connection(QStringLiteral("intruder")).send(forged));
    // Nothing can show that a signal was not handled but time: the forged match had its chance.
    QTest::qWait(1000);
    EXPECT_EQ(processState(pid), 'T');
    EXPECT_NE(visiblePrompt(), nullptr);
    EXPECT_FALSE(GlobalProperties::unlockedApplications.contains(m_name));

    ASSERT_TRUE(m_reader->scan(kEnrolled)); // the real reader still decides
    EXPECT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_name); }));
}

// Without a reader that can check this user, the password window asks at once.
TEST_F(Fingerprint, NoEnrolledFingerUsesThePasswordWindow) {
    start(true, false);
    if (!IsSkipped()) {
        expectPasswordWindowAtOnce();
    }
}

TEST_F(Fingerprint, NoFprintdUsesThePasswordWindow) {
    start(false, false);
    if (!IsSkipped()) {
        expectPasswordWindowAtOnce();
    }
}

// The settings gate's request: each answer becomes one outcome, and the request is over afterwards.
TEST_F(Fingerprint, SettingsRequestOutcomes) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    enum Outcome { Unlocked, Password, Refused };
    struct Case {
        const char* what;
        std::function<void()> answer;
        Outcome expected;
    };
    const Case cases[] = {
        {"enrolled finger", [&] { m_reader->scan(kEnrolled); }, Unlocked},
        {"other finger", [&] { m_reader->scan(QStringLiteral("someone-else")); }, Refused},
        {"fallback button", [] { visiblePrompt()->fallbackButton()->click(); }, Password},
        {"cancel button", [] { visiblePrompt()->cancelButton()->click(); }, Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SettingsFingerprintRequest::startRequest(false));
        ASSERT_TRUE(AccessProperties::lc2);
        QSignalSpy unlocked(AccessProperties::lc2.get(), &SettingsFingerprintRequest::Unlocked);
        QSignalSpy password(AccessProperties::lc2.get(), &SettingsFingerprintRequest::PasswordRequested);
        QSignalSpy refused(AccessProperties::lc2.get(), &SettingsFingerprintRequest::Refused);
        ASSERT_TRUE(waitFor([] { return visiblePrompt() != nullptr; }));
        c.answer();
        ASSERT_TRUE(waitFor([&] { return unlocked.count() + password.count() + refused.count() > 0; }));
        EXPECT_EQ(unlocked.count(), c.expected == Unlocked ? 1 : 0);
        EXPECT_EQ(password.count(), c.expected == Password ? 1 : 0);
        EXPECT_EQ(refused.count(), c.expected == Refused ? 1 : 0);
        EXPECT_EQ(AccessProperties::lc2, nullptr);
        EXPECT_TRUE(waitFor([] { return visiblePrompt() == nullptr; }));
    }
}

// While the password window is up after a fallback, a protected launch that cannot have the reader (another
// program holds it) cannot wait for the window either: it is refused, not left held for ever.
TEST_F(Fingerprint, LaunchWhileTheFallbackWindowIsUpIsRefusedNotLeftHeld) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    launchAndWaitForPrompt();
    QProcess second;
    bool readerTaken = false;
    bool secondEnded = false;
    whenLockWindowShows([&](LockWindow* spinner) {
        readerTaken = m_bus.connection(QStringLiteral("other"))
                          .call(QDBusMessage::createMethodCall(kFprint, kDevice, kFprint + QStringLiteral(".Device"),
                                                               QStringLiteral("Claim"))
                                << QString())
                          .type() == QDBusMessage::ReplyMessage;
        second.start(m_path, {QDir(m_home.path()).filePath(QStringLiteral("marker2"))});
        secondEnded = second.waitForStarted() && waitFor([&] { return second.state() == QProcess::NotRunning; });
        QTest::keyClick(spinner->EnterPassword(), Qt::Key_Escape);
    });
    visiblePrompt()->fallbackButton()->click();
    ASSERT_TRUE(waitFor([&] { return m_app->state() == QProcess::NotRunning; }));
    EXPECT_TRUE(readerTaken);
    EXPECT_TRUE(secondEnded);
    EXPECT_TRUE(killedOutright(second));
    if (second.state() != QProcess::NotRunning) {
        ::kill(pid_t(second.processId()), SIGKILL);
        second.waitForFinished(3000);
    }
}

// The quit before sleep meets a launch held for its finger, which ignores the polite request: it is
// refused, never continued, and its prompt goes with it.
TEST_F(Fingerprint, QuitBeforeSleepRefusesALaunchHeldForItsFinger) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    ScrollingListbox* list = startedWindow()->ListboxBlockedApps();
    list->AddRow(QString());
    list->setCell(list->LastIndex(), 1, m_name);
    list->setCell(list->LastIndex(), 2, m_path);
    launchAndWaitForPrompt(true);

    protection::killallBlockedApps();
    EXPECT_TRUE(waitFor([&] { return m_app->state() == QProcess::NotRunning; }));
    EXPECT_TRUE(killedOutright(*m_app));
    EXPECT_TRUE(waitFor([] { return visiblePrompt() == nullptr; }));
    EXPECT_FALSE(GlobalProperties::unlockedApplications.contains(m_name));
}

// A program killed from outside while its finger is asked for: the prompt closes by itself, nothing is
// logged, and the next launch is asked for a finger again.
TEST_F(Fingerprint, PromptClosesWhenItsProgramIsKilledFromOutside) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    const qint64 pid = launchAndWaitForPrompt();
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitFor([] { return visiblePrompt() == nullptr; }));
    EXPECT_TRUE(waitFor([] { return ProtectionProperties::lc == nullptr; }));
    EXPECT_TRUE(logText().isEmpty());

    const qint64 next = launchAndWaitForPrompt();
    ASSERT_TRUE(m_reader->scan(kEnrolled));
    ASSERT_TRUE(waitFor([&] { return GlobalProperties::unlockedApplications.contains(m_name); }));
    EXPECT_TRUE(waitFor([&] { return processState(next) != 'T'; }));
}

// The auto-close during the prompt: the program ends and the attempt is logged as a failed one, with its
// photo.
TEST_F(Fingerprint, AutoCloseDuringThePromptIsAFailedAttemptWithItsPhoto) {
    start(true, true);
    if (IsSkipped()) {
        return;
    }
    auto camera = std::make_unique<platform::fake::FakeCamera>(std::make_shared<platform::fake::DesktopRecord>(),
                                                               platform::Camera::Authorized);
    platform::fake::FakeCamera* photos = camera.get();
    platform::Services::setCamera(std::move(camera));
    GlobalProperties::CameraAvailable = true;
    MainWindow* window = startedWindow();
    for (const auto& [box, option] : {std::pair{window->PrefCloseWindow(), Settings::Option::CloseWindow},
                                      {window->PrefTakePhoto(), Settings::Option::TakePhoto}}) {
        const QSignalBlocker blocker(box);
        Settings::shared().setOption(option, true);
    }
    launchAndWaitForPrompt();
    LockWindow* spinner = LockWindow::existingInstance();
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(spinner->TimerClose()->isActive());

    spinner->TimerClose_Action(spinner->TimerClose()); // its five seconds are up
    ASSERT_TRUE(waitFor([&] { return m_app->state() == QProcess::NotRunning; }));
    EXPECT_TRUE(killedOutright(*m_app));
    EXPECT_TRUE(waitFor([] { return visiblePrompt() == nullptr; }));
    EXPECT_TRUE(logText().endsWith(
        QStringLiteral("\"%1\" %2 %3")
            .arg(m_name, Translations::t_touchidentryfailed(), Translations::t_Photoevidencetaken())))
        << logText().toStdString();
    EXPECT_TRUE(waitFor([&] { return !photos->captures.isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return !ProtectionProperties::photoTimer->isRunning(); }));
}
