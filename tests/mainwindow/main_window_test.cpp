#include "mainwindow/MainWindow.h"
#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/MainToolbar.h"

#include "app/StartupSequence.h"
#include "core/Translations.h"
#include "platform/Paths.h"
#include "support/OpenedUrls.h"
#include "support/TempHome.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutScale.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/Listbox.h"
#include "widgets/lists/PlusMinusControl.h"
#include "app/SharedState.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Placement {
    const char* control;
    QRect rect; // window content coordinates
};

struct SizeCase {
    int width;
    int height;
    std::vector<Placement> expected;
};

void PrintTo(const SizeCase& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

QWidget* controlNamed(MainWindow& window, const char* name) {
    return window.findChild<QWidget*>(QLatin1String(name));
}

} // namespace

class MainWindowGeometry : public ::testing::TestWithParam<SizeCase> {};

// The places are the design's; with a font larger than the design's (as the machine's own may be, in the
// run with its fonts) the window and its places grow with it as a whole (LayoutScale).
TEST_P(MainWindowGeometry, ControlsFollowTheirEdgeLocks) {
    MainWindow window;
    const SizeCase& size = GetParam();
    const double scale = window.layoutScale();
    const QSize content = LayoutScale::scaled(QSize(size.width, size.height), scale);
    window.setContentSize(content.width(), content.height());
    ASSERT_EQ(window.contentSize(), content);
    for (const Placement& placement : size.expected) {
        SCOPED_TRACE(placement.control);
        QWidget* control = controlNamed(window, placement.control);
        ASSERT_NE(control, nullptr);
        const QRect expected = LayoutScale::scaled(placement.rect, scale);
        const QRect placed = window.controlRect(control);
        if (scale == 1.0) {
            EXPECT_EQ(placed, expected);
        } else {
            // Grown, an edge that a lock moves is rounded once more: it may lie a pixel off the grown table.
            const QMargins off(placed.left() - expected.left(), placed.top() - expected.top(),
                               placed.right() - expected.right(), placed.bottom() - expected.bottom());
            EXPECT_LE(
                std::max({std::abs(off.left()), std::abs(off.top()), std::abs(off.right()), std::abs(off.bottom())}), 1)
                << "placed at " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        }
        // The widget really sits there, whatever parent it lies on.
        EXPECT_EQ(control->size(), placed.size());
        EXPECT_EQ(control->mapTo(window.centralWidget(), QPoint(0, 0)), placed.topLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowGeometry,
                         ::testing::Values(SizeCase{812,
                                                    500,
                                                    {{"PagePanel", {395, 0, 417, 500}},
                                                     {"cocoaListbox", {395, -16, 417, 516}},
                                                     {"ListboxDatum", {395, 29, 417, 471}},
                                                     {"PlusMinusControl2", {395, 474, 54, 26}},
                                                     {"Label2", {461, 474, 255, 20}},
                                                     {"ListboxBlockedApps", {395, 25, 417, 475}},
                                                     {"Label1", {469, 474, 335, 20}},
                                                     {"PushButton1", {714, 4, 90, 20}},
                                                     {"PrefPassword", {0, -69, 200, 25}},
                                                     {"PushButton7", {275, 326, 102, 25}},
                                                     {"PrefTakePhoto", {20, 329, 255, 18}},
                                                     {"Label10", {42, 200, 233, 24}},
                                                     {"EnableButton", {51, 106, 296, 30}},
                                                     {"Canvas2", {-8, 51, 391, 32}},
                                                     {"LabelChangePW", {56, 137, 225, 20}},
                                                     {"CheckBox1", {226, -69, 19, 20}}}},
                                           SizeCase{680,
                                                    450,
                                                    {{"PagePanel", {395, 0, 285, 450}},
                                                     {"ListboxBlockedApps", {395, 25, 285, 425}},
                                                     {"ListboxDatum", {395, 29, 285, 421}},
                                                     {"PlusMinusControl1", {395, 424, 54, 26}},
                                                     {"PlusMinusControl2", {395, 424, 54, 26}},
                                                     {"Label1", {469, 424, 203, 20}},
                                                     {"Label2", {461, 424, 123, 20}},
                                                     {"cocoaListbox", {395, -16, 285, 466}},
                                                     {"Canvas1", {395, 0, 285, 29}},
                                                     {"Canvas3", {395, 0, 285, 29}},
                                                     {"Canvas4", {395, 0, 285, 29}},
                                                     {"PushButton1", {582, 4, 90, 20}},
                                                     {"PrefPassword", {0, -69, 68, 25}},
                                                     {"EnableButton", {51, 106, 296, 30}},
                                                     {"PrefStatusMenu", {20, 184, 363, 18}}}},
                                           SizeCase{950,
                                                    500,
                                                    {{"PagePanel", {395, 0, 555, 500}},
                                                     {"PushButton1", {852, 4, 90, 20}},
                                                     {"PrefPassword", {0, -69, 338, 25}},
                                                     {"PrefQuitBlockedafterSleep", {20, 227, 375, 18}}}}),
                         [](const ::testing::TestParamInfo<SizeCase>& testInfo) {
                             return std::to_string(testInfo.param.width) + "x" + std::to_string(testInfo.param.height);
                         });

TEST(MainWindow, BuiltInvisibleWithItsSettingsAndFieldsAtCreation) {
    MainWindow window;
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Sentrel!");
    EXPECT_EQ(window.contentSize(), QSize(812, 500));
    EXPECT_EQ(window.centralWidget()->minimumSize(), QSize(680, 450));
    EXPECT_EQ(window.widthCache, 0);
    EXPECT_EQ(window.HeightCache, 0);
    EXPECT_EQ(window.HeightCache1, 0);
    EXPECT_EQ(window.widthCache1, 0);
    EXPECT_FALSE(window.quitDemo);
    EXPECT_FALSE(window.isLoadingPreferences);
    EXPECT_EQ(window.hotKeyListener, nullptr);
    EXPECT_EQ(window.p, nullptr);
    EXPECT_EQ(window.Toolbar, nullptr);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.PagePanel()->count(), 4);
    EXPECT_EQ(window.PagePanel()->currentIndex(), 0);
    EXPECT_EQ(window.PagePanel()->widget(3)->children().size(), 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

// Whatever the font, the window opens at its design grown with the font (as far as the screen has room), never
// smaller than the design, and cannot be made smaller than its least size.
TEST(MainWindow, GrowsWithTheFontAndNeverBelowItsDesign) {
    MainWindow window;
    const double scale = window.layoutScale();
    EXPECT_GE(scale, 1.0);
    const QSize design(MainWindow::kDesignWidth, MainWindow::kDesignHeight);
    const QSize content = window.contentSize();
    EXPECT_TRUE(content.expandedTo(design) == content) << content.width() << "x" << content.height();
    EXPECT_TRUE(content.boundedTo(LayoutScale::scaled(design, scale)) == content)
        << content.width() << "x" << content.height();
    const QSize least = window.centralWidget()->minimumSize();
    EXPECT_TRUE(least.expandedTo(QSize(680, 450)) == least) << least.width() << "x" << least.height();
    EXPECT_TRUE(least.boundedTo(content) == least) << least.width() << "x" << least.height();
}

TEST(MainWindow, CaptionsAndOptionsBeforeTheSettingsAreApplied) {
    MainWindow window;
    for (QCheckBox* box : {window.PrefStatusMenu(), window.PrefQuitBlockedafterSleep(), window.PrefCloseWindow(),
                           window.PrefTakePhoto(), window.PrefUseTouchID()}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_EQ(window.EnableButton()->text(), "Enable Sentrel!");
    EXPECT_EQ(window.PushButton7()->text(), "View");
    EXPECT_EQ(window.PushButton1()->text(), "Clear");
    EXPECT_EQ(window.Label1()->text(), "Add an application to be protected by a password");
    EXPECT_EQ(window.Label2()->text(), "Add Schedule");
    EXPECT_EQ(window.Label10()->text(), "Hotkey Ctrl+Alt+Super+I");
    EXPECT_EQ(window.LabelChangePW()->text(), "Change Password");
    EXPECT_EQ(window.PrefStatusMenu()->text(), "Hide Status Menu");
    EXPECT_EQ(window.CheckBox1()->text(), "Untitled");
}

TEST(MainWindow, VerifierFieldIsNeverSeenOrReachedByKeyboard) {
    MainWindow window;
    window.show();
    EXPECT_FALSE(window.PrefPassword()->isVisible());
    EXPECT_EQ(window.PrefPassword()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.PrefPassword()->echoMode(), QLineEdit::Password);
    // Tabbing through the whole window never lands on it.
    window.EnableButton()->setFocus();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), window.PrefPassword());
    }
}

TEST(MainWindow, EscapeClicksTheViewButton) {
    TempHome home;
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(window.PushButton7(), &QPushButton::clicked);
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), 1);
    // The button shows the intruders' photos in the desktop's file manager.
    EXPECT_EQ(OpenedUrls::take(), QList<QUrl>{QUrl::fromLocalFile(
                                      QDir(platform::Paths::appDataFolder()).filePath(QStringLiteral("Stills")))});
}

// A keyboard user presses the button in focus with Return as with Space: push buttons and the toolbar's
// page buttons alike. A check box keeps Space alone.
TEST(MainWindow, ReturnPressesTheFocusedButton) {
    TempHome home;
    MainWindow window;
    window.attachToolbar();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(window.PushButton7()), static_cast<QAbstractButton*>(window.Toolbar->BtLock)}) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << button->objectName().toStdString();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicked.count(), 2) << button->objectName().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.PagePanel()->currentIndex() == 1; }));
    OpenedUrls::take();

    window.PrefTakePhoto()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.PrefTakePhoto(), Qt::Key_Return);
    EXPECT_FALSE(window.PrefTakePhoto()->isChecked());
}

TEST(MainWindow, MenuItemsAreFoundByName) {
    MainWindow window;
    ASSERT_NE(window.FileQuit(), nullptr);
    EXPECT_EQ(window.FileQuit()->text(), "Beenden");
    EXPECT_EQ(window.EditMenu()->text(), "&Edit");
    EXPECT_EQ(window.FileMenu()->text(), "&File");
    EXPECT_TRUE(window.UntitledMenu0()->isSeparator());
    EXPECT_EQ(window.EditClear()->text(), QString::fromUtf8("&L\u00f6schen"));
}

TEST(MainWindow, InstanceIsOneWindowThatTheStartUpOpens) {
    TempHome home;
    SharedState::resetAll();
    MainWindow* window = MainWindow::instance();
    EXPECT_EQ(MainWindow::instance(), window);
    EXPECT_EQ(MainWindow::existingInstance(), window);
    // Reaching the window starts nothing: the program's start-up opens it, once.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->widthCache, 0);
    StartupSequence::run(*window);
    EXPECT_EQ(window->widthCache, 950);
    EXPECT_EQ(window->HeightCache, 500);
    EXPECT_EQ(window->HeightCache1, 500);
    EXPECT_EQ(window->widthCache1, 950);
    EXPECT_TRUE(window->isVisible());
    // The plus/minus controls opened with plus on and minus off.
    EXPECT_TRUE(window->PlusMinusControl1()->plusEnabled());
    EXPECT_FALSE(window->PlusMinusControl1()->minusEnabled());
    EXPECT_TRUE(window->PlusMinusControl2()->plusEnabled());
    delete window;
    EXPECT_EQ(MainWindow::existingInstance(), nullptr);
}

// A screen reader reads the settings column from its top to its bottom, then the page beside it.
TEST(MainWindow, ScreenReadersReadTheSettingsColumnFromTopToBottom) {
    MainWindow window;
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(window.centralWidget());
    ASSERT_NE(content, nullptr);
    QList<QObject*> read;
    for (int i = 0; i < content->childCount(); ++i) {
        read << content->child(i)->object();
    }
    QList<QWidget*> column = {window.Canvas2(),        window.EnableButton(),    window.LabelChangePW(),
                              window.PrefStatusMenu(), window.Label10(),         window.PrefQuitBlockedafterSleep(),
                              window.PrefUseTouchID(), window.PrefCloseWindow(), window.PrefTakePhoto(),
                              window.PagePanel()};
    column.removeIf([](const QWidget* control) { return control->isHidden(); });
    qsizetype last = -1;
    for (QWidget* control : column) {
        const qsizetype at = read.indexOf(control);
        EXPECT_GT(at, last) << control->objectName().toStdString();
        last = at;
    }
}

// Tab leaves a list of several rows for the next control and Shift+Tab for the one before it, leaving the
// chosen row; a minus with nothing to remove is passed over and read as disabled.
TEST(MainWindow, TabLeavesTheListOfApplicationsAndPassesADisabledMinus) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ScrollingListbox* list = window.ListboxBlockedApps();
    for (const char* name : {"one", "two", "three"}) {
        list->AddRow(QStringList{QString(), QString::fromLatin1(name), QStringLiteral("/usr/bin/") + name});
    }
    QWidget* plus = window.PlusMinusControl1()->CanvasPlus();
    QWidget* minus = window.PlusMinusControl1()->CanvasMinus();
    auto focusOn = [](QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([control] { return control->hasFocus(); });
    };

    ASSERT_TRUE(focusOn(list));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    const int chosen = list->ListIndex();
    ASSERT_GE(chosen, 0);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(plus->hasFocus());
    QTest::keyClick(plus, Qt::Key_Tab);
    EXPECT_TRUE(minus->hasFocus()); // a row is chosen: there is something to remove
    ASSERT_TRUE(focusOn(list));
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(window.PushButton7()->hasFocus());
    EXPECT_EQ(list->ListIndex(), chosen);

    list->setListIndex(-1);
    QAccessibleInterface* minusRead = QAccessible::queryAccessibleInterface(minus);
    ASSERT_NE(minusRead, nullptr);
    EXPECT_TRUE(minusRead->state().disabled);
    ASSERT_TRUE(focusOn(plus));
    QTest::keyClick(plus, Qt::Key_Tab);
    EXPECT_FALSE(minus->hasFocus());
    EXPECT_FALSE(plus->hasFocus());
}

// In German the window shows its texts whole: no caption is cut short, and the photo option's does not run
// under the View button beside it.
TEST(MainWindow, GermanTextsShowWhole) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.PrefTakePhoto()->text(), Translations::t_TakePhoto(QStringLiteral("de")));
        for (QWidget* control : window.findChildren<QWidget*>()) {
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                text = button->text();
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                text = label->text();
            }
            if (control->isVisible() && !text.isEmpty()) {
                EXPECT_FALSE(text.contains(QChar(0x2026)))
                    << control->objectName().toStdString() << ": " << text.toStdString();
            }
        }
        QCheckBox* photo = window.PrefTakePhoto();
        EXPECT_LE(photo->x() + photo->sizeHint().width(), window.PushButton7()->x());
    }
    QLocale::setDefault(saved);
}
