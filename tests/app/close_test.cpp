#include "app/CloseSequence.h"
#include "core/GlobalProperties.h"
#include "mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "mock/FakeLoginItems.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LockRecord.h"
#include "protection/HeldLaunches.h"
#include "protection/LockWindow.h"
#include "schedules/ScheduleEditor.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "app/SharedState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QWidget>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>
#include <unistd.h>

namespace {

class CloseSequence : public ::testing::Test {
protected:
    void SetUp() override {
        SharedState::resetAll();
        platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
        m_window = startedWindow();
    }
    void TearDown() override {
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::setProcessControl(nullptr);
    }

    // Runs the program's event loop until something ends it, or for `ms` at the most; the loop's exit code, or
    // -1 when the time ran out.
    static int runLoop(int ms) {
        bool timedOut = false;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        timeout.start(ms);
        const int code = QCoreApplication::exec();
        return timedOut ? -1 : code;
    }

    // Closes the main window while the program's event loop runs; true when the close ended that loop.
    bool closeQuits() {
        QTimer::singleShot(0, m_window, [this] { m_window->close(); });
        return runLoop(3000) != -1;
    }

    QString settingsFile() const {
        return QDir(platform::Paths::appDataFolder()).filePath(QStringLiteral("com.varnok.Sentrel.plist"));
    }

    TempHome m_home;
    MainWindow* m_window = nullptr;
};

} // namespace

TEST_F(CloseSequence, WithProtectionOnTheWindowHidesAndTheProgramStays) {
    GlobalProperties::protectionEnabled = true;
    QFile::remove(settingsFile());
    EXPECT_FALSE(closeQuits());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

TEST_F(CloseSequence, WithProtectionOffTheProgramQuits) {
    GlobalProperties::protectionEnabled = false;
    QFile::remove(settingsFile());
    EXPECT_TRUE(closeQuits());
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

TEST_F(CloseSequence, QuitFromTheFirstRunWindowSavesNothing) {
    GlobalProperties::protectionEnabled = true;
    m_window->quitDemo = true;
    QFile::remove(settingsFile());
    EXPECT_TRUE(closeQuits());
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(CloseSequence, EndsOnlyThePendingLocksOwnProcess) {
    QProcess locked;
    QProcess namesake;
    locked.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    namesake.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(locked.waitForStarted() && namesake.waitForStarted());
    ::kill(pid_t(locked.processId()), SIGSTOP);

    GlobalProperties::protectionEnabled = true;
    GlobalProperties::currentblockedApp = QStringLiteral("sleep");
    ASSERT_TRUE(LockWindow::instance()->armAutoClose({QStringLiteral("sleep"), locked.processId(), "/bin/sleep"}));
    closeQuits();

    // The close ran the event loop, so the end may already have been noticed.
    EXPECT_TRUE(locked.state() == QProcess::NotRunning || locked.waitForFinished(5000));
    EXPECT_EQ(namesake.state(), QProcess::Running);
    EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
    EXPECT_FALSE(LockWindow::instance()->lock().has_value());
    namesake.kill();
    namesake.waitForFinished();
}

// A termination request (a logout's SIGTERM) ends the program whatever window is open: neither a modal
// window nor a main window that protection keeps may hold it back.
TEST_F(CloseSequence, ATerminationRequestEndsTheProgramWhateverWindowIsOpen) {
    app::listenForTerminationSignals(QCoreApplication::instance());
    QWidget trayWindow;
    trayWindow.resize(24, 24);
    const struct {
        const char* open;
        std::function<void()> show;
    } cases[] = {
        {"the schedule editor",
         [] {
             ScheduleEditor::instance()->exec();
         }},
        {"a message box",
         [this] {
             QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Note"), QMessageBox::Ok, m_window);
             box.exec();
         }},
        // An XEmbed tray icon is a top-level window of its own that never closes.
        {"the settings beside a tray icon, with protection on",
         [this, &trayWindow] {
             m_window->show();
             trayWindow.show();
         }},
    };
    for (const auto& [open, show] : cases) {
        SCOPED_TRACE(open);
        GlobalProperties::protectionEnabled = true;
        QFile::remove(settingsFile());
        QTimer::singleShot(0, m_window, show);
        QTimer::singleShot(50, m_window, [] { ::kill(::getpid(), SIGTERM); });
        EXPECT_EQ(runLoop(5000), 0);
        EXPECT_TRUE(QFile::exists(settingsFile()));
        delete ScheduleEditor::existingInstance();
        m_window->hide();
        trayWindow.hide();
    }
}

// A termination request ends the program the way a close does: a launch held without a lock window yet is
// refused before the program ends, and the settings are saved.
TEST_F(CloseSequence, ATerminationRequestRefusesEveryHeldLaunchAndSaves) {
    QProcess held;
    held.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(held.waitForStarted());
    ::kill(pid_t(held.processId()), SIGSTOP);
    LockRecord lock{QStringLiteral("sleep"), held.processId(), QStringLiteral("/bin/sleep"),
                    platform::Services::processControl().open(held.processId())};
    ASSERT_TRUE(lock.process);
    HeldLaunches::track(lock);

    QFile::remove(settingsFile());
    QTimer::singleShot(0, m_window, [] { app::closeOnTerminationSignal(); });
    EXPECT_EQ(runLoop(5000), 0);
    EXPECT_TRUE(held.state() == QProcess::NotRunning || held.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

TEST_F(CloseSequence, SwitchingProtectionSetsTheLoginHelper) {
    auto items = std::make_unique<platform::FakeLoginItems>();
    platform::FakeLoginItems* fake = items.get();
    platform::Services::setLoginItems(std::move(items));
    using Call = platform::FakeLoginItems::Call;

    GlobalProperties::protectionEnabled = true;
    m_window->initialiseLaunchOnBoot();
    EXPECT_TRUE(fake->isEnabled("kestrix"));
    GlobalProperties::protectionEnabled = false;
    m_window->initialiseLaunchOnBoot();
    EXPECT_FALSE(fake->isEnabled("kestrix"));
    const QList<Call> expected = {{Call::Kind::Register, "kestrix", false},
                                  {Call::Kind::SetEnabled, "kestrix", true},
                                  {Call::Kind::Register, "kestrix", false},
                                  {Call::Kind::SetEnabled, "kestrix", false}};
    EXPECT_EQ(fake->calls(), expected);
    platform::Services::setLoginItems(std::make_unique<platform::FakeLoginItems>());
}
