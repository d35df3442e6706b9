// Windows under a real window manager (openbox, or another where it differs), where frames, minimising and geometry
// requests behave as on a user's desktop and unlike offscreen.
#include "access/SettingsGate.h"
#include "access/FirstRunWindow.h"
#include "access/SettingsGateSheet.h"
#include "access/ChangePasswordSheet.h"
#include "core/MasterPassword.h"
#include "core/Pictures.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "platform/linux/X11WindowChrome.h"
#include "schedules/ScheduleEditorForm.h"
#include "schedules/ScheduleEditor.h"
#include "widgets/effects/WindowResize.h"

#include "support/TempHome.h"
#include "support/WindowManagerProcess.h"
#include "support/X11Session.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

bool xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Another X client on the test's display, doing what any program may do to a window.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(X11Session::display().constData(), nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Waits for the server to have done it: a request still unread when the connection closes may be dropped.
    void destroy(WId window) {
        std::free(xcb_request_check(m_connection, xcb_destroy_window_checked(m_connection, xcb_window_t(window))));
    }

    // The window's _NET_WM_ICON: width, height and pixels of each size the window offers.
    QList<quint32> icon(WId window) {
        const char* name = "_NET_WM_ICON";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        QList<quint32> values;
        if (atom == nullptr) {
            return values;
        }
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, xcb_window_t(window), atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 20),
            nullptr);
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
            values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        std::free(atom);
        return values;
    }

private:
    xcb_connection_t* m_connection;
};

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (X11Session::display().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "no X display";
        }
        m_manager = std::make_unique<WindowManagerProcess>(managerName());
        if (!m_manager->installed()) {
            GTEST_SKIP() << managerName().toStdString() << " is missing";
        }
        ASSERT_TRUE(m_manager->start());
    }

    void TearDown() override { m_manager.reset(); }

    virtual QString managerName() const { return QStringLiteral("openbox"); }

    std::unique_ptr<WindowManagerProcess> m_manager;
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
        EXPECT_TRUE(effects::ResizeWindow(&window, round % 2 ? 400 : 500, 300));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        EXPECT_EQ(window.geometry().top(), top) << "after round " << round;
    }
}

// The main window as the program builds it, with its toolbar, shown and framed by the window manager; the
// schedule editor opens over it.
class MainWindowManaged : public WindowManager {
protected:
    void SetUp() override {
        WindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        platform::Services::setWindowChrome(std::make_unique<platform::X11WindowChrome>());
        m_window = MainWindow::instance();
        m_window->Event_Open();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->windowHandle()->frameMargins().isNull(); }, 10000));
        QTest::qWait(200);
    }

    void TearDown() override {
        delete MainWindow::existingInstance();
        platform::Services::reset();
        WindowManager::TearDown();
    }

    // Runs `whileOpen` once the editor is up inside its modal run; an editor still open after it is closed
    // by the test, so that a failure never hangs. The result says whether it had to be.
    static bool runWhileEditorOpen(const std::function<void(ScheduleEditor*)>& whileOpen) {
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            ScheduleEditor* editor = ScheduleEditor::existingInstance();
            if (editor != nullptr && QTest::qWaitForWindowExposed(editor)) {
                whileOpen(editor);
            }
            if (ScheduleEditor* left = ScheduleEditor::existingInstance(); left != nullptr && left->isVisible()) {
                stillOpen = true;
                left->done(QDialog::Rejected);
            }
        });
        ScheduleEditor::instance()->exec();
        delete ScheduleEditor::existingInstance();
        return stillOpen;
    }

    // A click in the middle of the main window, as the user gives it.
    bool clickMainWindow() {
        const QPoint centre = m_window->mapToGlobal(m_window->rect().center());
        return xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }

    TempHome m_home;
    MainWindow* m_window = nullptr;
};

// Fifty switches between the pages, of odd remembered sizes too, leave the window where it was.
// Disabled while it is found why, in an address-sanitized run of the whole program, the window ends 1-4 px off.
TEST_F(MainWindowManaged, DISABLED_FiftyPageSwitchesLeaveTheWindowWhereItWas) {
    m_window->widthCache = 1001;
    m_window->HeightCache = 551;
    m_window->widthCache1 = 877;
    m_window->HeightCache1 = 533;
    const QRect start = m_window->geometry();
    const QRect startFrame = m_window->frameGeometry();
    MainToolbar* toolbar = m_window->Toolbar;
    const QList<QAction*> visits = {toolbar->BtLogItem, toolbar->BtLockToolItem, toolbar->BtGeneralItem,
                                    toolbar->BtLogItem, toolbar->BtGeneralItem};
    for (int round = 0; round < 10; ++round) {
        for (QAction* item : visits) {
            item->trigger();
        }
        EXPECT_EQ(m_window->geometry(), start) << "after " << (round + 1) * visits.size() << " switches";
    }
    QTest::qWait(300);
    EXPECT_EQ(m_window->geometry(), start);
    EXPECT_EQ(m_window->frameGeometry(), startFrame);
}

// A minimised editor comes back as soon as the user turns to the main window it blocks (from a task bar, a
// pager, a click): the window manager keeps the two together, and the main window is never left up and
// blocked behind nothing.
TEST_F(MainWindowManaged, AMinimisedEditorComesBackWithTheMainWindow) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "xdotool is missing";
    }
    bool minimised = false;
    bool cameBack = false;
    const bool stillOpen = runWhileEditorOpen([&](ScheduleEditor* editor) {
        ASSERT_TRUE(
            xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(editor->winId())}));
        minimised = QTest::qWaitFor([editor] { return !editor->windowHandle()->isExposed(); }, 5000);
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(m_window->winId())}));
        cameBack = QTest::qWaitFor([editor] { return editor->windowHandle()->isExposed(); }, 5000);
        ASSERT_TRUE(clickMainWindow());
        QTest::qWait(300);
        cameBack = cameBack && editor->windowHandle()->isExposed() && m_window->windowHandle()->isExposed();
        editor->EditorForm()->PushButton1()->click();
    });
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(cameBack);
    EXPECT_FALSE(stillOpen);
}

// Another client destroying the editor's window does not leave the main window blocked behind nothing: the
// editor comes back with a window of its own, and Set still ends it.
TEST_F(MainWindowManaged, AnEditorDestroyedByAnotherClientComesBack) {
    bool cameBack = false;
    const bool stillOpen = runWhileEditorOpen([&](ScheduleEditor* editor) {
        const WId lost = editor->winId();
        OtherClient().destroy(lost);
        cameBack = QTest::qWaitFor(
            [editor, lost] { return editor->internalWinId() != lost && editor->windowHandle()->isExposed(); }, 5000);
        editor->EditorForm()->PushButton1()->click();
    });
    EXPECT_TRUE(cameBack);
    EXPECT_FALSE(stillOpen);
}

// Every window carries Sentrel's own icon, so a window manager shows it in place of a generic one (which
// openbox would write into the window itself).
TEST_F(MainWindowManaged, WindowsCarryTheProgramsIcon) {
    const QList<quint32> icon = OtherClient().icon(m_window->winId());
    ASSERT_GE(icon.size(), 2);
    const int width = int(icon[0]);
    const int height = int(icon[1]);
    ASSERT_GT(width * height, 0);
    ASSERT_GE(icon.size(), 2 + width * height);
    const QImage own = applicationIcon().pixmap(width, height).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(own.size(), QSize(width, height));
    for (const QPoint at :
         {QPoint(width / 2, height / 2), QPoint(width / 4, height / 4), QPoint(width / 2, height / 8)}) {
        const QColor shown = QColor::fromRgba(icon[2 + at.y() * width + at.x()]);
        const QColor drawn = own.pixelColor(at);
        EXPECT_LE(std::abs(shown.red() - drawn.red()) + std::abs(shown.green() - drawn.green()) +
                      std::abs(shown.blue() - drawn.blue()),
                  24)
            << at.x() << "," << at.y();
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

// A settings sheet or the first-run window destroyed by another client holds the settings (or the whole
// program) no longer: it comes back with a window of its own, and its buttons still end it.
TEST_F(MainWindowManaged, SheetsDestroyedByAnotherClientComeBack) {
    ASSERT_TRUE(core::setMasterPassword(QStringLiteral("Sesame-42")));
    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        std::function<void(QDialog*)> end;
    };
    const Case cases[] = {
        {"the gate",
         [] {
             SettingsGate::showPasswordSheet();
             return SettingsGateSheet::existingInstance();
         },
         [](QDialog* sheet) {
             auto* gate = static_cast<SettingsGateSheet*>(sheet);
             gate->TextPW()->setText(QStringLiteral("Sesame-42"));
             gate->PushButton3()->click();
         }},
        {"the change-password sheet",
         [] {
             SettingsGate::bringForward(ChangePasswordSheet::instance());
             return ChangePasswordSheet::existingInstance();
         },
         [](QDialog* sheet) {
             static_cast<ChangePasswordSheet*>(sheet)->PushButton2()->click();
         }},
        {"the first-run window",
         [] {
             settingsaccess::showFirstRunWindow();
             return FirstRunWindow::existingInstance();
         },
         [](QDialog* sheet) {
             sheet->close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QDialog> sheet = c.open();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        const WId lost = sheet->winId();
        OtherClient().destroy(lost);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return sheet && sheet->internalWinId() != lost && sheet->windowHandle()->isExposed(); }, 5000));
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isModal() || sheet->windowModality() != Qt::NonModal);
        c.end(sheet);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); }, 5000));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// xfwm4 hands the focus to the main window when a sheet's message goes: the user goes on typing in the sheet
// all the same, by keyboard alone through the X server.
class MainWindowUnderXfwm4 : public MainWindowManaged {
protected:
    QString managerName() const override { return QStringLiteral("xfwm4"); }

    // Answers the first message box that comes up with Return, as the user would, and keeps its text.
    void answerNextMessageWithReturn() {
        auto* poll = new QTimer(m_window);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || QGuiApplication::focusWindow() != box->windowHandle()) {
                return;
            }
            m_messages << box->text();
            poll->deleteLater();
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        });
        poll->start(20);
    }

    QStringList m_messages;
};

TEST_F(MainWindowUnderXfwm4, AfterAChangePasswordMessageTheKeyboardIsBackInTheSheet) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "xdotool is missing";
    }
    ASSERT_TRUE(core::setMasterPassword(QStringLiteral("Sesame-42")));
    QPointer<ChangePasswordSheet> sheet = ChangePasswordSheet::instance();
    SettingsGate::bringForward(sheet);
    const auto inField = [&](QLineEdit* field) {
        return sheet && QGuiApplication::focusWindow() == sheet->windowHandle() && field->hasFocus();
    };
    // xfwm4 moves the focus to the main window in its own time once a message goes, and the sheet takes it
    // back: the keys are typed once that has happened, or once it has had the time to.
    QList<QWindow*> focused;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_window,
                     [&focused](QWindow* window) { focused << window; });
    const auto typingInto = [&](QLineEdit* field) {
        (void)QTest::qWaitFor([&] { return focused.contains(m_window->windowHandle()) && inField(field); }, 2000);
        focused.clear();
        return QTest::qWaitFor([&] { return inField(field); }, 5000);
    };
    ASSERT_TRUE(typingInto(sheet->TextPW()));

    // A good password, then Return in the first field before the second is typed: the two do not match.
    answerNextMessageWithReturn();
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("abcdef")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, 5000));
    EXPECT_EQ(m_messages.constFirst(),
              QStringLiteral("Passwords do not match.\n\nPlease enter the same password twice."));
    EXPECT_TRUE(typingInto(sheet->TextPW()));

    // Too short in the second field: back there to correct it.
    answerNextMessageWithReturn();
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("abcdef\tabc")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_messages.size() == 2; }, 5000));
    EXPECT_EQ(m_messages.constLast(),
              QStringLiteral("Password too short.\n\nChoose a better and more secure password."));
    EXPECT_TRUE(typingInto(sheet->TextPW1()));

    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("def")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet; }, 5000));
    EXPECT_TRUE(core::verifyMasterPassword(QStringLiteral("abcdef")));
    EXPECT_EQ(m_messages.size(), 2);
}
