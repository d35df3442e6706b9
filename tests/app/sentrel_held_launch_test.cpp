// A launch that Sentrel holds never outlives Sentrel unchecked: asked to end, Sentrel refuses it; killed, Sentrel
// takes it with it.
#include "core/DataStore.h"
#include "core/GlobalProperties.h"
#include "core/MasterPassword.h"
#include "core/ProtectedList.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "platform/linux/PidFd.h"
#include "support/TempHome.h"
#include "app/SharedState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 15000);
}

class HeldLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A name of its own: every Sentrel and test on the machine watches this user's launches.
        m_name = QStringLiteral("held%1").arg(QCoreApplication::applicationPid());
        m_program = QDir(m_home.path()).filePath(m_name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), m_program));
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The data file a user who protects the program has, written by the program's own store from the
        // main window's verifier field.
        SharedState::resetAll();
        MainWindow::instance();
        ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));
        ProtectedList::shared().setEntries({{m_name, m_program, m_name, {}}});
        ASSERT_TRUE(core::Save_Data());
        SharedState::resetAll();
        delete MainWindow::existingInstance();
    }

    void TearDown() override {
        for (QProcess* process : {&m_sentrel, &m_app}) {
            if (process->processId() > 1) {
                ::kill(pid_t(process->processId()), SIGKILL);
            }
            process->waitForFinished(5000);
        }
    }

    void startSentrel() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.configHome());
        env.insert("XDG_DATA_HOME", m_home.dataHome());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_runtime.path() + "/no-bus");
        m_sentrel.setProcessEnvironment(env);
        m_sentrel.start(QStringLiteral(SENTREL_EXECUTABLE), {});
        ASSERT_TRUE(m_sentrel.waitForStarted());
        ASSERT_TRUE(eventually([&] { return QFile::exists(m_runtime.path() + "/sentrel/instance"); }));
    }

    // The protected program, started the way `trap '' TERM; exec program` does: it ignores SIGTERM.
    qint64 startProtected() {
        m_app.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        m_app.start(m_program, {QDir(m_home.path()).filePath("marker")});
        return m_app.waitForStarted() ? m_app.processId() : 0;
    }

    TempHome m_home;
    QTemporaryDir m_runtime;
    QString m_name;
    QString m_program;
    QProcess m_sentrel;
    QProcess m_app;
};

TEST_F(HeldLaunch, IsRefusedWhenSentrelIsAskedToEnd) {
    startSentrel();
    const qint64 app = startProtected();
    ASSERT_TRUE(eventually([&] { return platform::isHeld(app); }));

    ::kill(pid_t(m_sentrel.processId()), SIGTERM);
    ASSERT_TRUE(m_sentrel.waitForFinished(15000));
    EXPECT_EQ(m_sentrel.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(eventually([&] { return m_app.state() == QProcess::NotRunning; }));
    EXPECT_EQ(m_app.exitStatus(), QProcess::CrashExit); // killed, not let go
}

// Where Sentrel holds a launch in a ptrace stop (this machine), the hold ends with Sentrel: the launch is killed
// with it rather than let go, so that killing Sentrel never lets a held launch past its lock. (A launch held by a
// stop or a freeze outlives Sentrel, and the next one locks it: see LeftoverHold.)
TEST_F(HeldLaunch, IsKilledWithSentrelWhenSentrelIsKilled) {
    startSentrel();
    const qint64 app = startProtected();
    ASSERT_TRUE(eventually([&] { return platform::isHeld(app); }));
    ::kill(pid_t(m_sentrel.processId()), SIGKILL);
    ASSERT_TRUE(m_sentrel.waitForFinished(15000));
    EXPECT_TRUE(eventually([&] { return m_app.state() == QProcess::NotRunning; }));
    EXPECT_EQ(m_app.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(m_app.exitCode(), SIGKILL);
}

} // namespace
