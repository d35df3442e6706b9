// The main window's pages as a user works them: applications added and removed on the real data file
// and guarded by the real launch watcher, the protection switch and options, and the log page.
#include "core/SettingsStore.h"
#include "core/DataFile.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/Pictures.h"
#include "core/SettingsFile.h"
#include "core/Translations.h"
#include "core/LogStore.h"
#include "core/MasterPassword.h"
#include "core/ProtectedList.h"
#include "mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/DesktopServices.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeLoginItems.h"
#include "mock/FakeSystemInfo.h"
#include "mock/FakeWorkspace.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"
#include "protection/LockWindow.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "support/TestChildren.h"
#include "widgets/lists/DragItem.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/PlusMinusControl.h"
#include "app/SharedState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Test programs run side by side and each watches all of the user's launches, so names carry our pid.
QString uniqueName(const char* stem) {
    return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
}

// Held: stopped, or frozen by the hold.
bool isStopped(qint64 pid) {
    return platform::isHeld(pid);
}

// The processes that run `executable` now.
QList<qint64> processesRunning(const QString& executable) {
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == executable) {
            pids << pid;
        }
    }
    return pids;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (executable) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QStringLiteral(WATCH_FIXTURE_PATH))) {
            GTEST_SKIP() << "fixture program missing";
        }
        SharedState::resetAll();
        platform::Services::setSystemInfo(std::make_unique<platform::FakeSystemInfo>(QStringLiteral("abc123")));
        platform::Services::setProcessControl(std::make_unique<platform::SignalProcessControl>());
        platform::Services::setProcessTable(std::make_unique<platform::ProcProcessTable>());
        platform::Services::setWorkspace(std::make_unique<platform::LinuxWorkspace>());
        auto loginItems = std::make_unique<platform::FakeLoginItems>();
        m_loginItems = loginItems.get();
        platform::Services::setLoginItems(std::move(loginItems));

        m_bin = QDir(m_home.path()).filePath(QStringLiteral("bin"));
        m_native = installCopy(uniqueName("native"));
        m_inner = installCopy(uniqueName("inner"));
        m_link = QDir(m_bin).filePath(uniqueName("link"));
        QFile::link(m_native, m_link);
        m_wrapper = QDir(m_bin).filePath(uniqueName("wrapper"));
        // Like the wrappers of real applications, it runs a small tool on its way.
        writeFile(m_wrapper,
                  QStringLiteral("#!/bin/sh\ndirname \"$0\" >/dev/null\nexec \"%1\" \"$@\"\n").arg(m_inner).toUtf8(),
                  true);
        m_linkEntry = desktopEntry("native.desktop", QStringLiteral("Native App"), m_link);
        m_wrapperEntry = desktopEntry("wrapped.desktop", QStringLiteral("Wrapped App"), m_wrapper);

        window = startedWindow();
        window->hide();
        takeMessages();
        ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));
        // As the first run leaves them: settings missing beside a master password are held behind its gate.
        ASSERT_TRUE(core::Save_Prefs());
    }

    void TearDown() override {
        if (LockWindow* spinner = LockWindow::existingInstance(); spinner && spinner->isVisible()) {
            spinner->terminateLock();
        }
        endProcesses(m_processes);
        takeMessages();
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
        platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
    }

    QString installCopy(const QString& name) {
        const QString path = QDir(m_bin).filePath(name);
        QDir().mkpath(m_bin);
        QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString desktopEntry(const char* fileName, const QString& name, const QString& program) {
        const QString path = QDir(m_home.path()).filePath(QLatin1String(fileName));
        writeFile(
            path,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\" %U\n").arg(name, program).toUtf8());
        return path;
    }

    QProcess* start(const QString& program) {
        auto* process = new QProcess();
        m_processes.append(process);
        process->start(program, {QDir(m_home.path()).filePath(QStringLiteral("marker-%1").arg(m_processes.size()))});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    ScrollingListbox* list() const { return window->ListboxBlockedApps(); }

    QList<DataFile::Application> savedApplications() const {
        const std::optional<DataFile::Content> content = DataFile::parse(readFile(DataFile::path()));
        return content ? content->applications : QList<DataFile::Application>();
    }

    void selectRow(int row) {
        list()->setListIndex(row);
        ASSERT_TRUE(list()->Selected(row));
    }

    TempHome m_home;
    platform::FakeLoginItems* m_loginItems = nullptr;
    MainWindow* window = nullptr;
    QString m_bin;
    QString m_native;
    QString m_inner;
    QString m_link;
    QString m_wrapper;
    QString m_linkEntry;
    QString m_wrapperEntry;
    QList<QProcess*> m_processes;
};

} // namespace

// An entry whose program is native (through a symlink) or a "#!" wrapper that executes a native program
// under another name: both are stored under the real program, and launching the entry's program again is
// stopped and locked.
TEST_F(Pages, AddedEntryIsStoredUnderItsRealProgramAndLocked) {
    struct Case {
        QString entry;
        QString program;
        QString executable;
        QString displayName;
    };
    for (const Case& c : {Case{m_linkEntry, m_link, m_native, QStringLiteral("Native App")},
                          Case{m_wrapperEntry, m_wrapper, m_inner, QStringLiteral("Wrapped App")}}) {
        SCOPED_TRACE(c.entry.toStdString());
        const QString name = QFileInfo(c.executable).fileName();
        ASSERT_TRUE(window->addProtectedApplications({c.entry}));
        EXPECT_EQ(ProtectedList::shared().processNames(), QStringList{name});
        EXPECT_EQ(ProtectedList::shared().programs(), QStringList{c.executable});
        EXPECT_EQ(ProtectedList::shared().displayNames(), QStringList{c.displayName});
        ASSERT_EQ(list()->ListCount(), 1);
        EXPECT_EQ(list()->Cell(0, 1), c.displayName);
        EXPECT_EQ(list()->Cell(0, 2), c.executable);
        EXPECT_EQ(list()->CellHelpTag(0, 0), c.executable); // the whole path, however the row shortens it
        ASSERT_EQ(savedApplications().size(), 1);
        EXPECT_EQ(savedApplications().first().path, c.executable);
        EXPECT_EQ(takeMessages(),
                  QStringList{c.displayName + " is added to your protected applications.\n\nBut you still need to "
                                              "enable the protection by clicking on the 'Enable Sentrel!' button."});

        bool locked = false;
        QProcess* launch = nullptr;
        // The lock window runs modally inside the lock road, so the test acts from a timer within it.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            LockWindow* spinner = LockWindow::existingInstance();
            if (launch != nullptr && spinner != nullptr && spinner->isVisible()) {
                poll.stop();
                locked = QTest::qWaitFor([&] { return isStopped(launch->processId()); }, 3000);
                spinner->terminateLock();
            }
        });
        poll.start();
        launch = start(c.program);
        EXPECT_TRUE(QTest::qWaitFor([&] { return launch->state() == QProcess::NotRunning; }, 15000));
        EXPECT_TRUE(locked);

        selectRow(0);
        window->removeSelectedProtectedApplication();
        ASSERT_EQ(list()->ListCount(), 0);
    }
}

// Learning a wrapper ends what its own launch started, and nothing else: a copy of the same program that
// the user was already running keeps running.
TEST_F(Pages, LearningAWrapperEndsOnlyItsOwnLaunch) {
    QProcess* before = start(m_inner);
    // A wrapper that executes the program, and one that leaves it running in the background and ends.
    const QString detaching = QDir(m_bin).filePath(QStringLiteral("detaching"));
    writeFile(detaching, QStringLiteral("#!/bin/sh\n( exec \"%1\" ) &\nexit 0\n").arg(m_inner).toUtf8(), true);
    for (const QString& item : {m_wrapperEntry, detaching}) {
        SCOPED_TRACE(item.toStdString());
        ASSERT_TRUE(window->addProtectedApplications({item}));
        ASSERT_EQ(ProtectedList::shared().programs(), QStringList{m_inner});
        EXPECT_TRUE(QTest::qWaitFor([&] { return processesRunning(m_inner).size() == 1; }, 5000));
        EXPECT_EQ(processesRunning(m_inner), QList<qint64>{before->processId()});
        EXPECT_EQ(before->state(), QProcess::Running);
        EXPECT_FALSE(isStopped(before->processId()));
        selectRow(0);
        window->removeSelectedProtectedApplication();
        takeMessages();
    }
}

TEST_F(Pages, AlreadyProtectedAndNonApplicationsAreRefused) {
    ASSERT_TRUE(window->addProtectedApplications({m_linkEntry}));
    takeMessages();
    const QString already = Translations::t_applicationalreadyprotected();
    // The same entry again, and the same program reached another way.
    for (const QString& item : {m_linkEntry, m_native}) {
        window->addProtectedApplications({item});
        EXPECT_EQ(takeMessages(), QStringList{item + "\n\n" + already});
        EXPECT_EQ(list()->ListCount(), 1);
    }

    const QString text = QDir(m_home.path()).filePath(QStringLiteral("notes.txt"));
    writeFile(text, "not a program");
    window->ListboxBlockedApps_DropObject(list(), DragItem({{text, {}}}), 0);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("\u201Cnotes.txt\u201D is not an application.")});
    const QString plain = QDir(m_bin).filePath(QStringLiteral("plain"));
    writeFile(plain, "echo no interpreter line\n", true);
    window->ListboxBlockedApps_DropObject(list(), DragItem({{plain, {}}}), 0);
    EXPECT_EQ(takeMessages(),
              QStringList{QStringLiteral("\u201Cplain\u201D is neither a program nor a script that starts one.")});
    // Sentrel's own programs are refused without a word, as is its own executable under any name.
    for (const QString& own : {installCopy(QStringLiteral("kestrix")), QCoreApplication::applicationFilePath()}) {
        window->ListboxBlockedApps_DropObject(list(), DragItem({{own, {}}}), 0);
        EXPECT_TRUE(takeMessages().isEmpty());
    }
    EXPECT_EQ(ProtectedList::shared().processNames().size(), 1);
    EXPECT_EQ(savedApplications().size(), 1);
}

// Minus button, Backspace and Delete remove the selected application from the list, the arrays and the file.
TEST_F(Pages, SelectedApplicationIsRemoved) {
    const QString second = installCopy(uniqueName("second"));
    ASSERT_TRUE(window->addProtectedApplications({m_native, second}));
    for (const auto& remove : std::vector<std::function<void()>>{
             [&] { window->PlusMinusControl1_MinusClicked(window->PlusMinusControl1()); },
             [&] { QTest::keyClick(list(), Qt::Key_Backspace); },
             [&] {
                 QTest::keyClick(list(), Qt::Key_Delete);
             }}) {
        if (list()->ListCount() == 0) {
            ASSERT_TRUE(window->addProtectedApplications({m_native}));
        }
        const int rows = list()->ListCount();
        selectRow(rows - 1);
        const QString removed = list()->Cell(rows - 1, 1);
        remove();
        EXPECT_EQ(list()->ListCount(), rows - 1);
        EXPECT_FALSE(ProtectedList::shared().processNames().contains(removed));
        EXPECT_EQ(ProtectedList::shared().programs().size(), rows - 1);
        EXPECT_EQ(savedApplications().size(), rows - 1);
    }
    takeMessages();
}

// A removal leaves no row selected: the second press of a double click on minus, or a later click,
// removes nothing more until the user selects again.
TEST_F(Pages, DoubleClickOnMinusRemovesOnlyTheSelectedApplication) {
    const QString second = installCopy(uniqueName("second"));
    ASSERT_TRUE(window->addProtectedApplications({m_native, second}));
    takeMessages();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    selectRow(0);
    QWidget* minus = window->PlusMinusControl1()->CanvasMinus();
    QTest::mouseDClick(minus, Qt::LeftButton);
    ASSERT_EQ(list()->ListCount(), 1);
    EXPECT_EQ(ProtectedList::shared().processNames(), QStringList{QFileInfo(second).fileName()});
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_FALSE(window->PlusMinusControl1()->minusEnabled());
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(list()->ListCount(), 1);
    EXPECT_EQ(savedApplications().size(), 1);
    window->hide();
}

// A list that cannot be saved goes back to what the file holds, and the user is told.
TEST_F(Pages, UnsavableEditIsUndone) {
    ASSERT_TRUE(window->addProtectedApplications({m_native}));
    takeMessages();
    const QString path = DataFile::path();
    ASSERT_TRUE(QFile::remove(path));
    writeFile(QDir(path).filePath(QStringLiteral("blocker")), "x"); // the file's place is a folder now
    window->addProtectedApplications({m_wrapperEntry});
    EXPECT_EQ(ProtectedList::shared().processNames(), QStringList{QFileInfo(m_native).fileName()});
    EXPECT_EQ(list()->ListCount(), 1);
    EXPECT_EQ(list()->CellHelpTag(0, 0), m_native);
    EXPECT_EQ(takeMessages(),
              QStringList{"The list of protected applications could not be saved, so it was left as it was."});
}

// After a restart the launch watcher checks every stored application again: one whose program has gone since
// cannot be held, and the user is told so and its row says so; the others are protected as before.
TEST_F(Pages, AStoredApplicationThatCannotBeWatchedAfterARestartIsToldAndShown) {
    const QString gone = installCopy(uniqueName("gone"));
    ASSERT_TRUE(window->addProtectedApplications({m_native}));
    ASSERT_TRUE(window->addProtectedApplications({gone}));
    EXPECT_EQ(takeMessages().size(), 2);
    EXPECT_EQ(window->protectedRowNote(1), gone);
    ASSERT_TRUE(QFile::remove(gone));

    delete window;
    SharedState::resetAll();
    window = startedWindow();
    window->hide();
    ASSERT_EQ(list()->ListCount(), 2);
    EXPECT_EQ(takeMessages(), QStringList{QFileInfo(gone).fileName() + ' ' + Translations::t_cannotbewatched() + "\n" +
                                          gone + " is gone: there is no program to watch."});
    EXPECT_EQ(window->protectedRowNote(0), m_native);
    EXPECT_NE(window->protectedRowNote(1), gone);
}

TEST_F(Pages, ProtectionSwitchAndOptionsAreSavedWhenTheyChange) {
    QPushButton* button = window->EnableButton();
    button->click();
    EXPECT_EQ(takeMessages(), QStringList{"You have not yet added any applications to protect. \n\nAdd applications "
                                          "in the right-hand panel."});
    EXPECT_FALSE(GlobalProperties::protectionEnabled);
    EXPECT_EQ(button->text(), Translations::t_enablequenor());

    ASSERT_TRUE(window->addProtectedApplications({m_native}));
    takeMessages();
    button->click();
    EXPECT_TRUE(GlobalProperties::protectionEnabled);
    EXPECT_EQ(button->text(), Translations::t_disablequenor());
    EXPECT_TRUE(m_loginItems->isEnabled(QStringLiteral("kestrix")));
    EXPECT_TRUE(SettingsFile::parse(readFile(SettingsFile::path()))[0]);

    // Removing every application does not lock the switch on.
    selectRow(0);
    window->removeSelectedProtectedApplication();
    button->click();
    EXPECT_FALSE(GlobalProperties::protectionEnabled);
    EXPECT_FALSE(m_loginItems->isEnabled(QStringLiteral("kestrix")));

    window->PrefTakePhoto()->click();
    EXPECT_EQ(SettingsFile::parse(readFile(SettingsFile::path())),
              (SettingsFile::Options{false, false, false, false, true, false}));
    window->PrefStatusMenu()->click();
    EXPECT_EQ(takeMessages().size(), 1); // the hot-key warning
    EXPECT_TRUE(SettingsFile::parse(readFile(SettingsFile::path()))[1]);
}

TEST_F(Pages, LogPageListsDaysAndEventsAndClearEmptiesTheFile) {
    const QString path = QDir(platform::Paths::appDataFolder()).filePath(QStringLiteral("SentrelDatabase.plist"));
    window->cocoaListbox()->DeleteAllRows();
    writeFile(path, R"({"Monday, 1 June 2026":"10:00 app unlocked!!!10:01 app failed!!!"})");
    core::load_logdatabase();
    // The list is built when the log page is first shown.
    window->PagePanel()->setCurrentIndex(2);
    window->show();
    ListBoxTV* log = window->cocoaListbox();
    ASSERT_EQ(log->ListCount(), 3);
    EXPECT_EQ(log->Cell(0, 0), "Monday, 1 June 2026");
    EXPECT_EQ(log->RowPicture(1).toImage(), doccheckiconsmall().toImage());
    EXPECT_EQ(log->RowPicture(2).toImage(), dociconsmall().toImage());
    // The list runs under the header strip, but its first row is not hidden behind it.
    log->Reload();
    QCoreApplication::processEvents();
    const QPoint firstRow = log->viewport()->mapTo(window, log->visualRect(log->model()->index(0, 0)).topLeft());
    const QPoint stripEnd = window->Canvas4()->mapTo(window, QPoint(0, window->Canvas4()->height()));
    EXPECT_GE(firstRow.y(), stripEnd.y());
    window->hide();

    window->PushButton1()->click();
    EXPECT_EQ(log->ListCount(), 0);
    EXPECT_TRUE(GlobalProperties::LogDictionary->isEmpty());
    EXPECT_EQ(readFile(path), "{}");
}

namespace {

// A desktop without a tray: the status item cannot be shown.
class NoTray : public platform::StatusItem {
public:
    bool create(const QPixmap&) override { return false; }
    void close() override {}
    bool isShown() const override { return false; }
};

} // namespace

// "Hide Status Menu" swaps the tray item for the hot key and back, keeping exactly one way into the
// settings; without a tray the hot key stays.
TEST_F(Pages, HideStatusMenuSwapsTheTrayItemAndTheHotKey) {
    auto desktop = std::make_shared<platform::fake::DesktopRecord>();
    bool tray = true;
    platform::Services::setHotKeyFactory([desktop] { return std::make_unique<platform::fake::FakeHotKey>(desktop); });
    platform::Services::setStatusItemFactory([desktop, &tray]() -> std::unique_ptr<platform::StatusItem> {
        if (!tray) {
            return std::make_unique<NoTray>();
        }
        return std::make_unique<platform::fake::FakeStatusItem>(desktop);
    });
    delete window;
    window = startedWindow();
    takeMessages();
    ASSERT_EQ(desktop->statusItemsShown, 1);
    ASSERT_FALSE(desktop->hotKeyRegistered);

    QCheckBox* hide = window->PrefStatusMenu();
    for (int round = 0; round < 2; ++round) {
        hide->click();
        EXPECT_EQ(takeMessages().size(), 1); // the warning, naming the hot key
        EXPECT_TRUE(desktop->hotKeyRegistered);
        EXPECT_EQ(desktop->statusItemsShown, 0);
        hide->click();
        EXPECT_TRUE(takeMessages().isEmpty());
        EXPECT_FALSE(desktop->hotKeyRegistered);
        EXPECT_EQ(desktop->statusItemsShown, 1);
    }

    hide->click();
    takeMessages();
    tray = false;
    hide->click();
    EXPECT_TRUE(desktop->hotKeyRegistered);
    platform::Services::reset();
}

// A hot key another program holds cannot replace the tray item: hiding it would leave no way back into
// the settings but a restart.
TEST_F(Pages, HideStatusMenuKeepsTheTrayItemWhenTheHotKeyIsTaken) {
    auto desktop = std::make_shared<platform::fake::DesktopRecord>();
    platform::Services::setHotKeyFactory([desktop] { return std::make_unique<platform::fake::FakeHotKey>(desktop); });
    platform::Services::setStatusItemFactory(
        [desktop] { return std::make_unique<platform::fake::FakeStatusItem>(desktop); });
    delete window;
    window = startedWindow();
    takeMessages();
    ASSERT_EQ(desktop->statusItemsShown, 1);

    desktop->hotKeyError = 1;
    window->PrefStatusMenu()->click();
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("Status Menu stays")))
        << messages.constFirst().toStdString();
    EXPECT_FALSE(desktop->hotKeyRegistered);
    EXPECT_EQ(desktop->statusItemsShown, 1);

    // Shown again, the item is still the only one.
    window->PrefStatusMenu()->click();
    EXPECT_EQ(desktop->statusItemsShown, 1);
    platform::Services::reset();
}
