// The tray item on a desktop whose tray is a StatusNotifierItem host: a fake watcher (python3-dbusmock) on
// the test's private session bus. Qt chooses the protocol once per process, so this is a program of its own.
#include "access_fixture.h"

#include "access/TrayItem.h"
#include "access/SettingsGateSheet.h"
#include "mainwindow/HotKeyShortcut.h"
#include "access/AccessProperties.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

class StatusNotifierTray : public AccessTest {
protected:
    StatusNotifierTray() { m_fakeDesktop = false; }

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "no X display";
        }
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0) {
            GTEST_SKIP() << "python3-dbusmock is missing";
        }
        AccessTest::SetUp();
        m_watcher.setStandardInputFile(QProcess::nullDevice());
        m_watcher.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), kWatcher,
                                                             QStringLiteral("/StatusNotifierWatcher"), kWatcher});
        ASSERT_TRUE(m_watcher.waitForStarted());
        ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher); }));
        // Set up from another process: introspecting the watcher here would leave this connection with its
        // empty first form cached, and Qt would see no tray host.
        ASSERT_TRUE(mock({QStringLiteral("AddMethod"), kWatcher, QStringLiteral("RegisterStatusNotifierItem"),
                          QStringLiteral("s"), QString(), QString()}));
        ASSERT_TRUE(mock({QStringLiteral("AddMethod"), kWatcher, QStringLiteral("RegisterStatusNotifierHost"),
                          QStringLiteral("s"), QString(), QString()}));
        ASSERT_TRUE(mock({QStringLiteral("AddProperties"), kWatcher,
                          QStringLiteral("{'IsStatusNotifierHostRegistered': <true>, 'ProtocolVersion': <0>, "
                                         "'RegisteredStatusNotifierItems': <@as []>}")}));
    }

    // Calls a method of the fake watcher's mock interface; its printed answer goes to `answer`.
    static bool mock(const QStringList& methodAndArgs, QByteArray* answer = nullptr) {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
                    QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kWatcher,
                                QStringLiteral("--object-path"), QStringLiteral("/StatusNotifierWatcher"),
                                QStringLiteral("--method"), kMock + QLatin1Char('.') + methodAndArgs.constFirst()} +
                        methodAndArgs.mid(1));
        const bool ok = gdbus.waitForFinished() && gdbus.exitCode() == 0;
        if (answer != nullptr) {
            *answer = gdbus.readAllStandardOutput();
        }
        return ok;
    }

    void TearDown() override {
        AccessTest::TearDown();
        if (m_watcher.state() != QProcess::NotRunning) {
            m_watcher.terminate();
            m_watcher.waitForFinished();
        }
    }

    QProcess m_watcher;
};

} // namespace

TEST_F(StatusNotifierTray, ActivatingTheItemOpensTheSettingsOnlyBehindThePassword) {
    MainWindow* window = startConfigured(true, false);
    ASSERT_TRUE(AccessProperties::eStatusItem);
    ASSERT_TRUE(AccessProperties::eStatusItem->isShown());

    // The item registered itself with the watcher under our bus name.
    // The item registered itself with the watcher under a bus name of its own; the latest one is live.
    QString self;
    ASSERT_TRUE(waitFor([&] {
        QByteArray calls;
        if (!mock({QStringLiteral("GetCalls")}, &calls)) {
            return false;
        }
        // The item speaks through a connection of its own, whose unique name it registers.
        const qsizetype at = calls.lastIndexOf("RegisterStatusNotifierItem', [<'");
        if (at < 0) {
            return false;
        }
        const qsizetype from = calls.indexOf("<'", at) + 2;
        self = QString::fromLatin1(calls.mid(from, calls.indexOf('\'', from) - from));
        return true;
    }));
    // Read from another process: this one serves the item and must keep running its event loop.
    QProcess tooltip;
    tooltip.start(QStringLiteral("gdbus"),
                  {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), self,
                   QStringLiteral("--object-path"), QStringLiteral("/StatusNotifierItem"), QStringLiteral("--method"),
                   QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("org.kde.StatusNotifierItem"),
                   QStringLiteral("ToolTip")});
    ASSERT_TRUE(waitFor([&] { return tooltip.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(tooltip.readAllStandardOutput().contains("'Sentrel'"));

    // A click in the host's tray arrives as Activate, from another connection.
    QProcess click;
    click.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), self,
                 QStringLiteral("--object-path"), QStringLiteral("/StatusNotifierItem"), QStringLiteral("--method"),
                 QStringLiteral("org.kde.StatusNotifierItem.Activate"), QStringLiteral("10"), QStringLiteral("10")});
    ASSERT_TRUE(click.waitForStarted());
    ASSERT_TRUE(waitFor([] {
        return SettingsGateSheet::existingInstance() != nullptr && SettingsGateSheet::existingInstance()->isVisible();
    }));
    EXPECT_TRUE(waitFor([&] { return click.state() == QProcess::NotRunning; }));
    EXPECT_FALSE(window->isVisible());
    SettingsGateSheet* sheet = SettingsGateSheet::existingInstance();
    QTest::keyClicks(sheet->TextPW(), QString::fromLatin1(kPassword));
    QTest::keyClick(sheet->TextPW(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
}

// The StatusNotifier watcher leaving the bus takes the item out of the user's reach: the hot key stands in
// until a watcher comes back.
TEST_F(StatusNotifierTray, TheHotKeyStandsInWhileTheWatcherIsGone) {
    startConfigured(true, false);
    ASSERT_TRUE(AccessProperties::eStatusItem);
    ASSERT_TRUE(AccessProperties::eStatusItem->isShown());
    EXPECT_FALSE(mainwindow::hotKeyRegistered());

    m_watcher.terminate();
    ASSERT_TRUE(m_watcher.waitForFinished());
    EXPECT_TRUE(waitFor([] { return mainwindow::hotKeyRegistered(); }));
}
