// Windows under a real window manager (openbox), where frames, minimising and geometry requests behave
// as on a user's desktop and unlike offscreen.
#include "access/SettingsGate.h"
#include "widgets/effects/WindowResize.h"

#include "support/X11Session.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (X11Session::display().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "no X display";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            GTEST_SKIP() << "openbox is missing";
        }
        m_openbox.setStandardInputFile(QProcess::nullDevice());
        m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_openbox.waitForStarted());
        // A probe window gets its frame once the window manager manages it.
        QWidget probe;
        probe.setGeometry(50, 50, 100, 100);
        probe.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !probe.windowHandle()->frameMargins().isNull(); }, 10000));
    }

    void TearDown() override {
        if (m_openbox.state() != QProcess::NotRunning) {
            m_openbox.terminate();
            m_openbox.waitForFinished();
        }
    }

    QProcess m_openbox;
};

} // namespace

// A window hidden while its resize plays comes back where it was: positions are read and written in one
// geometry, not the frame's in one place and the client's in another.
TEST_F(WindowManager, AWindowHiddenDuringAResizeDoesNotDrift) {
    QWidget window;
    window.setGeometry(200, 150, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); }));
    const int top = window.geometry().top();
    for (int round = 0; round < 3; ++round) {
        QTimer::singleShot(round == 2 ? 0 : 60, &window, &QWidget::hide);
        EXPECT_TRUE(GlobalMethodes::ResizeWindow(&window, round % 2 ? 400 : 500, 300));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        EXPECT_EQ(window.geometry().top(), top) << "after round " << round;
    }
}

// Raising and activating leave a minimised window minimised; bringing it forward restores it.
TEST_F(WindowManager, AMinimisedDialogIsBroughtBack) {
    QDialog dialog;
    dialog.resize(300, 120);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.windowHandle()->isExposed(); }));
    SettingsGate::bringForward(&dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.windowHandle()->isExposed(); }));
    EXPECT_FALSE(dialog.isMinimized());
}
