// The ways into the settings and the gate in front of them, driven through the real windows.
#include "access_fixture.h"

#include "access/GlobalHotKey.h"
#include "access/HotKeyListener.h"
#include "core/Pictures.h"
#include "core/ProtectedList.h"
#include "access/SettingsGateSheet.h"
#include "access/ChangePasswordSheet.h"
#include "app/Sentrel.h"
#include "access/TrayItem.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "support/StartedWindow.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/PlusMinusControl.h"
#include "access/AccessProperties.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

using Way = std::function<void()>;

void clickStatusItem() {
    ASSERT_TRUE(AccessProperties::eStatusItem);
    emit AccessProperties::eStatusItem->Action();
}

void pressHotKey() {
    emit HotKeyReleases::instance().HotKeyReleased(0x4D425347u, 5);
}

void reopen() {
    Sentrel::instance()->Event_NewDocument();
}

const std::pair<const char*, Way> kWays[] = {
    {"status item", clickStatusItem},
    {"hot key", pressHotKey},
    {"re-open", reopen},
};

// Whether the gate timer, which the gate makes when it first arms it, is armed.
bool gateArmed() {
    return AccessProperties::gateTimer != nullptr && AccessProperties::gateTimer->isActive();
}

class SettingsGate : public AccessTest {
protected:
    SettingsGateSheet* waitForSheet() {
        EXPECT_TRUE(waitFor([] {
            return SettingsGateSheet::existingInstance() != nullptr &&
                   SettingsGateSheet::existingInstance()->isVisible();
        }));
        return SettingsGateSheet::existingInstance();
    }

    static bool locked(MainWindow* window) {
        return !window->EnableButton()->isEnabled() && !window->LabelChangePW()->isEnabled();
    }

    static void type(SettingsGateSheet* sheet, const QString& text, Qt::Key confirm = Qt::Key_Return) {
        QTest::keyClicks(sheet->TextPW(), text);
        QTest::keyClick(sheet->TextPW(), confirm);
    }

    static QByteArray logText() {
        QFile file(QDir(platform::Paths::appDataFolder()).filePath(QStringLiteral("SentrelDatabase.plist")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SettingsGate, EveryWayInAsksForThePasswordBeforeShowingTheWindow) {
    for (const auto& [name, way] : kWays) {
        MainWindow* window = startConfigured(true);
        ASSERT_FALSE(window->isVisible()) << name;
        way();
        EXPECT_TRUE(locked(window)) << name;
        EXPECT_FALSE(window->isVisible()) << name;
        SettingsGateSheet* sheet = waitForSheet();
        ASSERT_NE(sheet, nullptr) << name;
        EXPECT_FALSE(window->isVisible()) << name;
        EXPECT_TRUE(sheet->TextPW()->text().isEmpty()) << name;

        MessageAnswers messages;
        type(sheet, QString::fromLatin1(kPassword));
        EXPECT_TRUE(messages.texts.isEmpty()) << name;
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_FALSE(locked(window)) << name;
        EXPECT_TRUE(waitFor([] { return SettingsGateSheet::existingInstance() == nullptr; })) << name;
        restart();
    }
}

TEST_F(SettingsGate, WrongEntriesAreRefusedLoggedAndTheRightOneStillUnlocks) {
    MainWindow* window = startConfigured(true);
    clickStatusItem();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    MessageAnswers messages;
    // Letter case, a trailing blank and an empty entry are all wrong; OK and keypad Enter test like Return.
    type(sheet, QStringLiteral("Secret1"));
    type(sheet, QStringLiteral("secret1 "), Qt::Key_Enter);
    QTest::mouseClick(sheet->PushButton3(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList(3, QStringLiteral("Incorrect password\n\nPlease enter correct password.")));
    EXPECT_TRUE(sheet->TextPW()->text().isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(locked(window));
    const QByteArray log = logText();
    EXPECT_EQ(log.count("\\\"Sentrel\\\" password entry failed."), 3) << log.constData();
    EXPECT_FALSE(log.contains("ecret1")) << log.constData();

    QTest::keyClick(sheet->TextPW(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());

    QTest::keyClicks(sheet->TextPW(), QString::fromLatin1(kPassword));
    QTest::mouseClick(sheet->PushButton3(), Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(locked(window));
}

TEST_F(SettingsGate, ASecondWayInWhileTheSheetIsUpStartsNothing) {
    startConfigured(true);
    clickStatusItem();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    for (const auto& [name, way] : kWays) {
        way();
        EXPECT_FALSE(gateArmed()) << name;
        EXPECT_EQ(SettingsGateSheet::existingInstance(), sheet) << name;
    }
}

TEST_F(SettingsGate, AVisibleWindowIgnoresEveryWayIn) {
    MainWindow* window = startConfigured(false);
    ASSERT_TRUE(window->isVisible());
    for (const auto& [name, way] : kWays) {
        way();
        EXPECT_FALSE(locked(window)) << name;
        EXPECT_FALSE(gateArmed()) << name;
    }
}

// Raising does not restore a minimised window: a minimised password sheet, change-password sheet or
// dialog in front of the settings would leave every way in without effect.
TEST_F(SettingsGate, EveryWayInRestoresAMinimisedSheetOrDialog) {
    MainWindow* window = startConfigured(true);
    clickStatusItem();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    for (const auto& [name, way] : kWays) {
        sheet->showMinimized();
        ASSERT_TRUE(sheet->isMinimized()) << name;
        way();
        EXPECT_FALSE(sheet->isMinimized()) << name;
        EXPECT_EQ(SettingsGateSheet::existingInstance(), sheet) << name;
    }
    type(sheet, QString::fromLatin1(kPassword));
    ASSERT_TRUE(window->isVisible());

    QTest::mouseClick(window->LabelChangePW(), Qt::LeftButton);
    ChangePasswordSheet* change = ChangePasswordSheet::existingInstance();
    ASSERT_NE(change, nullptr);
    change->showMinimized();
    QTest::mouseClick(window->LabelChangePW(), Qt::LeftButton);
    EXPECT_FALSE(change->isMinimized());
    delete change;

    // An application-modal dialog over the open settings (the schedule editor is one), minimised together
    // with the window.
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    for (const auto& [name, way] : kWays) {
        dialog.showMinimized();
        window->showMinimized();
        way();
        EXPECT_FALSE(dialog.isMinimized()) << name;
        EXPECT_FALSE(window->isMinimized()) << name;
        EXPECT_FALSE(locked(window)) << name;
        EXPECT_FALSE(gateArmed()) << name;
    }
}

TEST_F(SettingsGate, QuitKeepsTheSettingsLockedAndHidden) {
    MainWindow* window = startConfigured(true);
    pressHotKey();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return SettingsGateSheet::existingInstance() == nullptr; }));
    EXPECT_EQ(MainWindow::existingInstance(), window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(locked(window));

    // The next way in starts again with an empty field.
    clickStatusItem();
    sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->TextPW()->text().isEmpty());
}

// A hidden main window does nothing until the gate opens it: at a start with protection on, and after the
// owner unlocked and closed it. Shown behind the gate's back, no click or accessibility press switches
// protection, opens Change Password or removes an application, and the window goes away again.
TEST_F(SettingsGate, AHiddenWindowIsUselessUntilTheGateOpensIt) {
    MainWindow* window = startConfigured(true);
    ProtectedList::shared().setEntries(
        {{QStringLiteral("calc"), QStringLiteral("/usr/bin/calc"), QStringLiteral("Calculator"), {}}});
    window->ListboxBlockedApps()->AddRow(QString());
    window->ListboxBlockedApps()->setCell(0, 1, QStringLiteral("calc"));
    auto showAndTryTheControls = [window](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_FALSE(window->isVisible());
        ASSERT_TRUE(GlobalProperties::protectionEnabled);
        window->show();
        ASSERT_TRUE(window->isVisible());
        QTest::mouseClick(window->EnableButton(), Qt::LeftButton);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window->EnableButton());
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(GlobalProperties::protectionEnabled);
        QTest::mouseClick(window->LabelChangePW(), Qt::LeftButton);
        EXPECT_TRUE(ChangePasswordSheet::existingInstance() == nullptr ||
                    !ChangePasswordSheet::existingInstance()->isVisible());
        window->ListboxBlockedApps()->setListIndex(0);
        QTest::mouseClick(window->PlusMinusControl1()->CanvasMinus(), Qt::LeftButton);
        QTest::keyClick(window->ListboxBlockedApps(), Qt::Key_Delete);
        EXPECT_EQ(ProtectedList::shared().processNames(), QStringList{QStringLiteral("calc")});
        EXPECT_TRUE(waitFor([window] { return !window->isVisible(); }));
    };
    showAndTryTheControls("at start");

    clickStatusItem();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    type(sheet, QString::fromLatin1(kPassword));
    ASSERT_TRUE(window->isVisible());
    window->close();
    showAndTryTheControls("after a close");

    // Through the gate the settings work again.
    clickStatusItem();
    sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    type(sheet, QString::fromLatin1(kPassword));
    ASSERT_TRUE(window->isVisible());
    QTest::mouseClick(window->EnableButton(), Qt::LeftButton);
    EXPECT_FALSE(GlobalProperties::protectionEnabled);
}

TEST_F(SettingsGate, WithoutAPasswordTheHotKeyShowsTheLockedWindow) {
    MainWindow* window = startedWindow();
    delete FirstRunWindow::existingInstance();
    window->hide();
    GlobalProperties::LockIsRunning = true;
    reopen();
    EXPECT_FALSE(window->isVisible());
    pressHotKey();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(locked(window));
    EXPECT_FALSE(gateArmed());
}

TEST_F(SettingsGate, FingerprintOutcomes) {
    struct Case {
        const char* label;
        bool success;
        int error;
        bool windowShown;
        bool sheetShown;
    };
    const Case cases[] = {
        {"match", true, platform::BiometricContext::NoError, true, false},
        {"fallback", false, platform::BiometricContext::UserFallback, false, true},
        {"cancelled", false, platform::BiometricContext::UserCancel, false, false},
    };
    for (const Case& c : cases) {
        auto biometrics = std::make_unique<platform::fake::FakeBiometrics>();
        platform::fake::FakeBiometrics* reader = biometrics.get();
        platform::Services::setBiometrics(std::move(biometrics));
        MainWindow* window = startConfigured(true);
        window->PrefUseTouchID()->setChecked(true);
        window->PrefCloseWindow()->setChecked(true);

        clickStatusItem();
        EXPECT_FALSE(window->isVisible()) << c.label;
        ASSERT_TRUE(waitFor([reader] { return !reader->contexts.isEmpty(); })) << c.label;
        platform::fake::FakeBiometricContext* request = reader->contexts.constFirst();
        EXPECT_EQ(request->evaluatedReason, QStringLiteral(" show Sentrel!")) << c.label;
        EXPECT_EQ(request->fallbackTitle, QStringLiteral("Enter Password")) << c.label;
        EXPECT_EQ(request->reuseDuration, 5.0) << c.label;

        // Another way in while the request runs starts no second one.
        clickStatusItem();
        EXPECT_FALSE(gateArmed()) << c.label;
        EXPECT_EQ(reader->contexts.size(), 1) << c.label;

        request->answer(c.success, c.error);
        EXPECT_TRUE(waitFor([] { return AccessProperties::lc2 == nullptr; })) << c.label;
        EXPECT_EQ(window->isVisible(), c.windowShown) << c.label;
        EXPECT_EQ(!locked(window), c.windowShown) << c.label;
        const SettingsGateSheet* sheet = SettingsGateSheet::existingInstance();
        EXPECT_EQ(sheet != nullptr && sheet->isVisible(), c.sheetShown) << c.label;
        restart();
        platform::Services::setBiometrics(nullptr);
    }
}

// Without an X11 display (offscreen here, Wayland alone on a desktop) the hot key cannot be had and says
// so, and no tray icon is offered.
TEST(DesktopWithoutX11, HotKeyReportsAnErrorAndTrayIsMissing) {
    platform::Services::reset();
    GlobalHotKey key;
    key.AddKey(34, 6400, GlobalHotKey::OSTypeFromString("MBSG"), 5);
    EXPECT_NE(key.Lasterror, 0);
    TrayItem item;
    EXPECT_FALSE(item.CreateMenu(lockStatus()));
    EXPECT_FALSE(item.isShown());
}

namespace {

// Whether `control` can be brought into its window's view: scrolled to, it lies inside the window.
bool reachable(QWidget* control) {
    QWidget* window = control->window();
    for (QWidget* w = control->parentWidget(); w != nullptr && w != window; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(control, 0, 0);
        }
    }
    return window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

bool within(QSize size, QSize room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

} // namespace

// At a scale factor of 2 on a 1280x800 screen the gate's sheet and the main window stay within the
// screen, with the sheet's OK and every option of the window in reach. Qt takes the scale factor when it
// starts, so the check runs in a child of this test program on such a screen.
TEST_F(SettingsGate, OnASmallScreenTheSheetAndTheWindowFitTheScreen) {
    if (!qEnvironmentVariableIsSet("SENTREL_TEST_SMALL_SCREEN")) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile config(folder.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 800,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SENTREL_TEST_SMALL_SCREEN"), QStringLiteral("1"));
        environment.insert(QStringLiteral("SENTREL_TEST_SCALE_FACTOR"), QStringLiteral("2"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config.fileName());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SettingsGate.OnASmallScreenTheSheetAndTheWindowFitTheScreen")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(640, 400));
    MainWindow* window = startConfigured(true);
    clickStatusItem();
    SettingsGateSheet* sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(within(sheet->frameGeometry().size(), available.size())) << sheet->width();
    EXPECT_TRUE(reachable(sheet->PushButton3()));
    EXPECT_TRUE(reachable(sheet->TextPW()));

    type(sheet, QString::fromLatin1(kPassword));
    ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
    EXPECT_TRUE(within(window->frameGeometry().size(), available.size())) << window->width() << "x" << window->height();
    const QList<QWidget*> options = {window->PrefTakePhoto(), window->PrefCloseWindow(), window->PrefStatusMenu(),
                                     window->PrefQuitBlockedafterSleep()};
    for (QWidget* option : options) {
        EXPECT_TRUE(reachable(option)) << option->objectName().toStdString();
    }
}
