#include "lock_window_fixture.h"

#include "platform/Paths.h"
#include "core/Settings.h"

#include <QFile>

namespace {

QByteArray logFile() {
    QFile file(platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setOption(QCheckBox* box, Settings::Option option, bool on) {
    const QSignalBlocker blocker(box);
    Settings::shared().setOption(option, on);
}

} // namespace

TEST_F(LockWindowTest, RightPasswordResumesTheLocksOwnStoppedProcessAndLogsIt) {
    platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
    StoppedChild child;
    ASSERT_TRUE(child.reaches('T'));
    GlobalProperties::CurrentappID = child.pid();
    GlobalProperties::currentblockedApp = QStringLiteral("sleep");

    const bool stillUp = runWhileShown({QStringLiteral("sleep"), child.pid(), QString()}, [&] {
        // The termination observer rewrites the shared process id while the lock is pending.
        GlobalProperties::CurrentappID = child.pid() + 100000;
        type(kMasterPassword);
        press(Qt::Key_Return);
    });

    EXPECT_FALSE(stillUp);
    EXPECT_TRUE(child.reaches('T', false)) << "the process is still stopped";
    EXPECT_EQ(GlobalProperties::unlockedApplications, "sleep");
    EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows().first().endsWith(" - Application \"sleep\" launched with valid password."));
    EXPECT_TRUE(logFile().contains("launched with valid password."));
    EXPECT_FALSE(lockWindow->isVisible());
    EXPECT_FALSE(GlobalProperties::PasswordWindowIsShown);
    EXPECT_FALSE(lockWindow->lock().has_value());
}

TEST_F(LockWindowTest, KeypadEnterUnlocksAndBringsTheFirstProcessWithAWindowToTheFront) {
    platform::Services::setProcessTable(std::make_unique<platform::FakeProcessTable>(QList<platform::ProcessInfo>{
        {11, 1, 1000, QStringLiteral("bash"), {}, 'S'},
        {700, 1, 1000, QStringLiteral("editor"), {}, 'T'},
        {701, 700, 1000, QStringLiteral("editor-helper"), {}, 'S'},
        {702, 1, 1000, QStringLiteral("Editor"), {}, 'S'},
        {703, 1, 1000, QStringLiteral("editor"), {}, 'S'},
    }));
    chrome_->setProcessesWithWindow({702, 703});
    GlobalProperties::unlockedApplications = QStringLiteral("viewer");

    const bool stillUp = runWhileShown({QStringLiteral("editor"), 700, QString()}, [&] {
        type(kMasterPassword);
        press(Qt::Key_Enter, Qt::KeypadModifier);
    });

    EXPECT_FALSE(stillUp);
    EXPECT_EQ(signals_->calls(), (QList<Call>{{700, Signal::Continue}}));
    EXPECT_EQ(chrome_->frontRequests(), (QList<qint64>{700, 701, 702}));
    EXPECT_EQ(GlobalProperties::unlockedApplications, "viewereditor");
    EXPECT_EQ(chrome_->pinnedWindows(), (QList<quintptr>{quintptr(lockWindow->winId())}));
}

TEST_F(LockWindowTest, WrongPasswordShakesTheWindowLogsTheRefusalAndKeepsTheLock) {
    setOption(window1->PrefTakePhoto(), Settings::Option::TakePhoto,
              true); // the camera is not usable, so no photo is noted
    const LockRecord lock{QStringLiteral("editor"), 700, QString()};
    GlobalProperties::currentblockedApp = lock.name;
    lockWindow->armAutoClose(lock);

    const bool stillUp = runWhileShown(lock, [&] {
        const int rest = lockWindow->x();
        type(QStringLiteral("sesame-42")); // differs from the master password only in letter case
        press(Qt::Key_Return);
        EXPECT_TRUE(lockWindow->isVisible());
        EXPECT_TRUE(lockWindow->EnterPassword()->text().isEmpty());
        EXPECT_TRUE(lockWindow->TimerClose()->isActive());
        EXPECT_TRUE(lockWindow->WiggleTimer()->isActive());
        EXPECT_EQ(lockWindow->WiggleTimer()->interval(), 30);
        EXPECT_EQ(lockWindow->OrigX, rest);

        // A second refusal in the middle of a shake: the window still comes back to its place.
        lockWindow->WiggleTimer_Action(lockWindow->WiggleTimer());
        press(Qt::Key_Return); // empty field
        EXPECT_EQ(lockWindow->OrigX, rest);
        QList<int> lefts;
        for (int step = 0; step < 7; ++step) {
            lockWindow->WiggleTimer_Action(lockWindow->WiggleTimer());
            lefts << lockWindow->x();
        }
        EXPECT_EQ(lefts, (QList<int>{rest - 8, rest + 8, rest - 8, rest + 8, rest - 8, rest + 8, rest}));
        EXPECT_FALSE(lockWindow->WiggleTimer()->isActive());
    });

    EXPECT_TRUE(stillUp);
    EXPECT_TRUE(signals_->calls().isEmpty());
    ASSERT_EQ(logRows().size(), 2);
    for (const QString& row : logRows()) {
        EXPECT_TRUE(row.endsWith(" - Application \"editor\" password entry failed.")) << row.toStdString();
    }
    EXPECT_EQ(GlobalProperties::currentblockedApp, "editor");
    EXPECT_TRUE(GlobalProperties::unlockedApplications.isEmpty());
}

TEST_F(LockWindowTest, EscTerminatesTheLocksOwnStoppedProcess) {
    platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
    StoppedChild child;
    ASSERT_TRUE(child.reaches('T'));

    const bool stillUp = runWhileShown({QStringLiteral("sleep"), child.pid(), QString()}, [&] {
        GlobalProperties::CurrentappID = child.pid() + 100000;
        press(Qt::Key_Escape);
    });

    EXPECT_FALSE(stillUp);
    EXPECT_TRUE(child.process().waitForFinished(5000));
    EXPECT_EQ(child.process().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(GlobalProperties::unlockedApplications.isEmpty());
}

TEST_F(LockWindowTest, KeysRestartTheAutoCloseOnlyWhileItIsArmed) {
    const LockRecord lock{QStringLiteral("editor"), 700, QString()};
    const bool stillUp = runWhileShown(lock, [&] {
        type(QStringLiteral("a"));
        EXPECT_FALSE(lockWindow->TimerClose()->isActive());

        lockWindow->armAutoClose(lock);
        lockWindow->displayIcon = QPixmap(8, 8);
        type(QStringLiteral("b"));
        EXPECT_TRUE(lockWindow->TimerClose()->isActive());
        EXPECT_TRUE(lockWindow->displayIcon.isNull());
        EXPECT_EQ(lockWindow->EnterPassword()->text(), "ab");
    });
    EXPECT_TRUE(stillUp);
    EXPECT_TRUE(signals_->calls().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}
