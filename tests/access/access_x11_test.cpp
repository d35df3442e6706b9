// The real tray item and global hot key on a private X server: the tray host is trayer (XEmbed), the key
// presses come from xdotool, and another X client plays the program that already holds the key.
#include "access_fixture.h"

#include "access/GlobalHotKey.h"
#include "access/TrayItem.h"
#include "access/SettingsGateSheet.h"
#include "core/DataFile.h"
#include "core/Pictures.h"
#include "mainwindow/HotKeyShortcut.h"
#include "platform/HotKey.h"
#include "platform/linux/TrayStatusItem.h"
#include "platform/linux/X11HotKey.h"
#include "support/X11Session.h"
#include "access/AccessProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr int kModifiers = platform::HotKey::kControl | platform::HotKey::kOption | platform::HotKey::kCommand;
constexpr int kKeyI = 34;

bool xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool pressHotKey() {
    return xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+i")});
}

class RealDesktop : public AccessTest {
protected:
    RealDesktop() { m_fakeDesktop = false; }

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "no X display";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is missing";
        }
        AccessTest::SetUp();
    }

    SettingsGateSheet* waitForSheet() {
        EXPECT_TRUE(waitFor([] {
            return SettingsGateSheet::existingInstance() != nullptr &&
                   SettingsGateSheet::existingInstance()->isVisible();
        }));
        return SettingsGateSheet::existingInstance();
    }

    // Types the password into the sheet: only then does the main window show.
    void unlock(MainWindow* window) {
        SettingsGateSheet* sheet = waitForSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(window->isVisible());
        QTest::keyClicks(sheet->TextPW(), QString::fromLatin1(kPassword));
        QTest::keyClick(sheet->TextPW(), Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
    }
};

// Another X client that holds every key with every modifier, as a program that took the hot key first.
class KeyThief {
public:
    KeyThief() : m_connection(xcb_connect(X11Session::display().constData(), nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_grab_key(m_connection, 1, root, XCB_MOD_MASK_ANY, XCB_GRAB_ANY, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~KeyThief() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t* m_connection;
};

// trayer at the top right of the screen, as a panel's tray, once the desktop has its tray.
void startTrayer(QProcess& trayer) {
    trayer.setStandardInputFile(QProcess::nullDevice());
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                  QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                  QStringLiteral("24")});
    ASSERT_TRUE(trayer.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
}

QRect placeOfTrayIcon() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->inherits("QSystemTrayIconSys") || !widget->isVisible()) {
            continue;
        }
        xcb_connection_t* c = xcb_connect(X11Session::display().constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(widget->winId()), root, 0, 0), nullptr);
        QRect place;
        if (at != nullptr) {
            place = QRect(at->dst_x, at->dst_y, widget->width(), widget->height());
        }
        std::free(at);
        xcb_disconnect(c);
        return place;
    }
    return {};
}

// Where `window` stands among the screen's top-level windows, counted from the bottom; none when it is not one.
std::optional<int> stackingPlace(const QWidget* window) {
    xcb_connection_t* c = xcb_connect(X11Session::display().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    std::optional<int> place;
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == xcb_window_t(window->winId())) {
                place = i;
            }
        }
    }
    std::free(tree);
    xcb_disconnect(c);
    return place;
}

} // namespace

TEST_F(RealDesktop, TheHotKeyFiresOncePerPressWithAndWithoutLockKeys) {
    X11HotKey key;
    ASSERT_EQ(key.addKey(kKeyI, kModifiers, 0x4D425347u, 5), 0);
    QSignalSpy released(&key, &platform::HotKey::released);
    int expected = 0;
    for (const char* lock : {"", "Num_Lock", "Caps_Lock"}) {
        if (*lock != '\0') {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(lock)}));
        }
        ASSERT_TRUE(pressHotKey()) << lock;
        ++expected;
        EXPECT_TRUE(waitFor([&] { return released.size() >= expected; })) << lock;
        QTest::qWait(200);
        EXPECT_EQ(released.size(), expected) << lock;
        if (*lock != '\0') {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(lock)}));
        }
    }
    ASSERT_FALSE(released.isEmpty());
    EXPECT_EQ(released.constFirst().constFirst().toInt(), 5);

    // Other modifiers are another key.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+i")}));
    QTest::qWait(300);
    EXPECT_EQ(released.size(), expected);

    key.removeKey();
    ASSERT_TRUE(pressHotKey());
    QTest::qWait(300);
    EXPECT_EQ(released.size(), expected);
}

TEST_F(RealDesktop, AKeyHeldByAnotherProgramReportsTheError) {
    {
        KeyThief thief;
        GlobalHotKey key;
        key.AddKey(kKeyI, kModifiers, GlobalHotKey::OSTypeFromString("MBSG"), 5);
        EXPECT_EQ(key.Lasterror, X11HotKey::kBadAccess);
    }
    // Once the other program lets go, the key can be had.
    GlobalHotKey key;
    key.AddKey(kKeyI, kModifiers, GlobalHotKey::OSTypeFromString("MBSG"), 5);
    EXPECT_EQ(key.Lasterror, 0);
}

TEST_F(RealDesktop, TheHotKeyOpensTheSettingsOnlyBehindThePassword) {
    MainWindow* window = startConfigured(true, true);
    ASSERT_FALSE(window->isVisible());
    ASSERT_TRUE(window->p);
    EXPECT_EQ(window->p->Lasterror, 0);
    ASSERT_TRUE(pressHotKey());
    unlock(window);
}

TEST_F(RealDesktop, ClickingTheTrayIconOpensTheSettingsOnlyBehindThePassword) {
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        GTEST_SKIP() << "trayer is missing";
    }
    QProcess trayer;
    startTrayer(trayer);

    MainWindow* window = startConfigured(true, false);
    ASSERT_FALSE(window->isVisible());
    ASSERT_TRUE(AccessProperties::eStatusItem);
    ASSERT_TRUE(AccessProperties::eStatusItem->isShown());
    // The icon is a window that the tray reparents into its own: ask the server where it ended up.
    // The tray moves it while it fits itself to its icons; it is clicked once it stays put.
    QRect place;
    EXPECT_TRUE(waitFor([&] {
        const QRect before = placeOfTrayIcon();
        QTest::qWait(300);
        place = placeOfTrayIcon();
        const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
        return place == before && !place.isEmpty() && place.topLeft() != QPoint(0, 0) && screen.contains(place);
    }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(place.center().x()),
                         QString::number(place.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
    unlock(window);

    restart();
    trayer.kill();
    trayer.waitForFinished();
}

// The tray going away takes the tray icon out of reach: the hot key takes its place at once, and gives it
// back when a tray comes again, so that exactly one lasting way into the settings exists throughout.
TEST_F(RealDesktop, TheHotKeyStandsInWhileTheTrayIsGone) {
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        GTEST_SKIP() << "trayer is missing";
    }
    QProcess trayer;
    startTrayer(trayer);
    MainWindow* window = startConfigured(true, false);
    ASSERT_TRUE(AccessProperties::eStatusItem);
    EXPECT_FALSE(mainwindow::hotKeyRegistered());

    trayer.kill();
    trayer.waitForFinished();
    ASSERT_TRUE(waitFor([] { return mainwindow::hotKeyRegistered(); }));
    ASSERT_TRUE(pressHotKey());
    unlock(window);
    window->close(); // protection is on: hidden again

    QProcess again;
    startTrayer(again);
    EXPECT_TRUE(waitFor([] { return !mainwindow::hotKeyRegistered(); }));
    EXPECT_TRUE(AccessProperties::eStatusItem->isShown());
    restart();
    again.kill();
    again.waitForFinished();
}

// Another X client that maps the settings after the owner closed them finds nothing that works: a click on
// the protection switch leaves protection on.
TEST_F(RealDesktop, ASettingsWindowMappedBehindTheGatesBackDoesNothing) {
    MainWindow* window = startConfigured(true, true);
    ASSERT_TRUE(pressHotKey());
    unlock(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QPushButton* button = window->EnableButton();
    const QPoint target = button->mapToGlobal(button->rect().center());
    const QString id = QString::number(window->winId());
    window->close();
    ASSERT_FALSE(window->isVisible());
    ASSERT_TRUE(GlobalProperties::protectionEnabled);
    QWindow* native = window->windowHandle();
    ASSERT_TRUE(waitFor([native] { return !native->isExposed(); }));

    ASSERT_TRUE(xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), id}));
    ASSERT_TRUE(waitFor([native] { return native->isExposed(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    // The server reports the unmap after the click, so once it is seen the click has been handled.
    ASSERT_TRUE(xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), id}));
    ASSERT_TRUE(waitFor([native] { return !native->isExposed(); }));
    EXPECT_TRUE(GlobalProperties::protectionEnabled);
}

// A data file that cannot be read is told while the first run asks for a new password: the message stays in
// front of the first-run window, not hidden behind it.
TEST_F(RealDesktop, TheMessageOfADamagedFileStaysInFrontOfTheFirstRun) {
    QFile damaged(DataFile::path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(damaged).absolutePath()));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.close(); // emptied
    startedWindow();
    FirstRunWindow* setup = FirstRunWindow::existingInstance();
    ASSERT_TRUE(setup != nullptr && setup->isVisible());
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QMessageBox*>(widget); found != nullptr && found->isVisible()) {
            box = found;
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("The list of protected applications and the master password")));
    EXPECT_TRUE(waitFor([&] {
        const std::optional<int> message = stackingPlace(box);
        const std::optional<int> firstRun = stackingPlace(setup);
        return message && firstRun && *message > *firstRun;
    }));
    box->close();
}
