#pragma once

#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/MasterPassword.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "platform/WindowChrome.h"
#include "mock/FakeProcessControl.h"
#include "mock/FakeProcessTable.h"
#include "mock/FakeSystemInfo.h"
#include "mock/FakeWindowChrome.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LockWindow.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"
#include "app/SharedState.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline const QString kMasterPassword = QStringLiteral("Sesame-42");

// A fresh home, the shared state at its start values, a master password, and doubles that record the
// signals and window-manager requests the lock window makes.
class LockWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = std::make_unique<TempHome>();
        platform::Services::setSystemInfo(std::make_unique<platform::FakeSystemInfo>(QStringLiteral("abc123")));
        auto control = std::make_unique<platform::FakeProcessControl>();
        signals_ = control.get();
        platform::Services::setProcessControl(std::move(control));
        platform::Services::setProcessTable(std::make_unique<platform::FakeProcessTable>());
        auto chrome = std::make_unique<platform::FakeWindowChrome>();
        chrome_ = chrome.get();
        platform::Services::setWindowChrome(std::move(chrome));

        window1 = startedWindow();
        SharedState::resetAll();
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
        window1->cocoaListbox()->DeleteAllRows();
        // SharedState::resetAll() has switched every option off.
        ASSERT_FALSE(Settings::shared().option(Settings::Option::TakePhoto));
        ASSERT_TRUE(core::setMasterPassword(kMasterPassword));
        lockWindow = LockWindow::instance();
    }

    void TearDown() override {
        if (lockWindow->isVisible()) {
            lockWindow->Event_CancelClose(false);
        }
        lockWindow->endLock();
        lockWindow->WiggleTimer()->stop();
        // With the main window goes the first-run window its start put up.
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
        m_home.reset();
    }

    // Shows the lock window for `lock` and runs `whileUp` inside its modal show. A window that is still
    // up afterwards is hidden, so the test never hangs; the result says whether it was.
    bool runWhileShown(const LockRecord& lock, const std::function<void()>& whileUp) {
        bool stillUp = false;
        QTimer::singleShot(0, lockWindow, [&] {
            whileUp();
            stillUp = lockWindow->isVisible();
            if (stillUp) {
                lockWindow->Event_CancelClose(false);
            }
        });
        EXPECT_TRUE(lockWindow->showModalFor(lock));
        return stillUp;
    }

    void type(const QString& text) { QTest::keyClicks(lockWindow->EnterPassword(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(lockWindow->EnterPassword(), key, modifiers);
    }

    // The events of the log list, without the header rows of their days.
    QStringList logRows() const {
        QStringList rows;
        ListBoxTV* list = window1->cocoaListbox();
        for (int i = 0; i < list->ListCount(); ++i) {
            const ListCellTV* cell = list->CellStyle(i, 0);
            if (cell == nullptr || cell->BackgroundColor == ListCellTV::NoBackground) {
                rows << list->Cell(i, 0);
            }
        }
        return rows;
    }

    using Call = platform::FakeProcessControl::Call;
    using Signal = platform::ProcessControl::Signal;

    QString homePath() const { return m_home->path(); }

    MainWindow* window1 = nullptr;
    LockWindow* lockWindow = nullptr;
    platform::FakeProcessControl* signals_ = nullptr;
    platform::FakeWindowChrome* chrome_ = nullptr;

private:
    std::unique_ptr<TempHome> m_home;
};

// A real process held stopped, as the lock road leaves a protected program.
class StoppedChild {
public:
    StoppedChild() {
        m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        if (m_process.waitForStarted()) {
            platform::SignalProcessControl().send(pid(), platform::ProcessControl::Signal::Stop);
        }
    }
    ~StoppedChild() {
        m_process.kill();
        m_process.waitForFinished();
    }

    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

    // The state /proc shows, waited for up to a few seconds.
    bool reaches(char state, bool equal = true) const {
        return QTest::qWaitFor([&] {
            const auto info = platform::ProcProcessTable().process(pid());
            return info && (info->state == state) == equal;
        });
    }

private:
    QProcess m_process;
};
