#include "access/SettingsGate.h"
#include "access/FirstRunWindow.h"
#include "access/SettingsGateSheet.h"
#include "app/StartupSequence.h"
#include "core/DataFile.h"
#include "core/FirstRun.h"
#include "core/DataStore.h"
#include "core/GlobalProperties.h"
#include "core/MasterPassword.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeLoginItems.h"
#include "mock/FakeWorkspace.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/WorkspaceNotifications.h"
#include "support/OrdinaryUserRun.h"
#include "support/QStringPrinter.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "support/TestChildren.h"
#include "widgets/lists/ScrollingListbox.h"
#include "protection/ProtectionProperties.h"
#include "access/AccessProperties.h"
#include "app/SharedState.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <QAccessible>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

using platform::fake::DesktopRecord;

namespace {

class StartupSequence : public ::testing::Test {
protected:
    void SetUp() override {
        SharedState::resetAll();
        m_record = platform::fake::installFakeDesktop();
        useCamera(platform::Camera::Authorized);
        auto workspace = std::make_unique<platform::FakeWorkspace>();
        m_workspace = workspace.get();
        platform::Services::setWorkspace(std::move(workspace));
    }

    void TearDown() override {
        restart();
        platform::Services::reset();
        platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
    }

    void useCamera(int status) {
        auto camera = std::make_unique<platform::fake::FakeCamera>(m_record, status);
        m_camera = camera.get();
        platform::Services::setCamera(std::move(camera));
    }

    // Ends the running window and shared state as quitting the program would.
    void restart() {
        delete MainWindow::existingInstance();
        SharedState::resetAll();
    }

    // Starts once with the given options and saves them, so the next start reads them.
    void saveSettings(bool hideStatusMenu, bool protection) {
        MainWindow* window = startedWindow();
        {
            // The stored option, not the user's click, which would also warn in a message box that outlives
            // this start.
            const QSignalBlocker blocker(window->PrefStatusMenu());
            Settings::shared().setOption(Settings::Option::StatusMenu, hideStatusMenu);
        }
        GlobalProperties::protectionEnabled = protection;
        ASSERT_TRUE(core::Save_Prefs());
        restart();
        *m_record = DesktopRecord();
    }

    TempHome m_home;
    std::shared_ptr<DesktopRecord> m_record;
    platform::fake::FakeCamera* m_camera = nullptr;
    platform::FakeWorkspace* m_workspace = nullptr;
};

} // namespace

TEST_F(StartupSequence, FirstStartShowsTheWindowWithTrayItemAndNoHotKey) {
    MainWindow* window = startedWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_record->statusItemsShown, 1);
    EXPECT_FALSE(m_record->hotKeyRegistered);
    EXPECT_TRUE(GlobalProperties::LogDictionary != nullptr);
    EXPECT_TRUE(ProtectionProperties::KillProcessMain != nullptr);
    EXPECT_TRUE(m_record->sleepEventsOn);
}

TEST_F(StartupSequence, HiddenStatusMenuMeansHotKeyInstead) {
    saveSettings(true, false);
    startedWindow();
    EXPECT_EQ(m_record->statusItemsShown, 0);
    EXPECT_EQ(AccessProperties::eStatusItem, nullptr);
    ASSERT_TRUE(m_record->hotKeyRegistered);
    EXPECT_EQ(m_record->hotKeyCode, 34);
    EXPECT_EQ(m_record->hotKeyModifiers, 6400);
    EXPECT_EQ(m_record->hotKeySignature, 0x4D425347u); // "MBSG"
    EXPECT_EQ(m_record->hotKeyId, 5);
}

// A hot key another program holds (or a desktop without X11) cannot replace the tray item.
TEST_F(StartupSequence, HiddenStatusMenuKeepsTheTrayItemWhenTheHotKeyIsTaken) {
    saveSettings(true, false);
    m_record->hotKeyError = 1;
    MainWindow* window = startedWindow();
    EXPECT_TRUE(window->PrefStatusMenu()->isChecked());
    EXPECT_FALSE(m_record->hotKeyRegistered);
    EXPECT_EQ(m_record->statusItemsShown, 1);
}

TEST_F(StartupSequence, ProtectionOnStartsWithoutAWindow) {
    saveSettings(false, true);
    MainWindow* window = startedWindow();
    EXPECT_TRUE(GlobalProperties::protectionEnabled);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StartupSequence, DataFolderAndStillsAreMadeAndHidden) {
    const QString data = platform::Paths::appDataFolder();
    startedWindow();
    EXPECT_TRUE(QDir(data).exists());
    EXPECT_TRUE(QDir(data + "/Stills").exists());
    EXPECT_TRUE(platform::Files::isHidden(data));
    EXPECT_TRUE(platform::Files::isHidden(data + "/Stills"));
    EXPECT_EQ(QFile::permissions(data) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(StartupSequence, ObserversAreRegisteredAndLaunchesWatched) {
    startedWindow();
    ASSERT_TRUE(ProtectionProperties::NotificationCenter);
    EXPECT_TRUE(ProtectionProperties::NotificationCenter->hasObserver(ProtectionProperties::launchObserver.get(),
                                                                      SharedWorkspace::LaunchNotification));
    EXPECT_TRUE(ProtectionProperties::NotificationCenter->hasObserver(ProtectionProperties::terminationObserver.get(),
                                                                      SharedWorkspace::TerminationNotification));
    EXPECT_TRUE(m_workspace->isRunning());
}

// Protected applications would open without a lock: the user is told, once, and the rest starts as usual.
TEST_F(StartupSequence, TellsTheUserWhenProtectionCouldNotStart) {
    m_workspace->startFails = true;
    takeMessages(); // what earlier tests left
    startedWindow();
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().startsWith("Protection could not start."));
    EXPECT_FALSE(m_workspace->isRunning());
    EXPECT_TRUE(ProtectionProperties::NotificationCenter->hasObserver(ProtectionProperties::launchObserver.get(),
                                                                      SharedWorkspace::LaunchNotification));
}

// Sentrel never says "protected" of what its workspace cannot hold: an application added then is told as such in
// place of the confirmation, and so it is at every later start, for every stored application; its row says so
// for as long as it lasts.
TEST_F(StartupSequence, ApplicationsThatCannotBeWatchedAreToldAndShownWhenAddedAndAfterARestart) {
    const QString unwatched = m_home.path() + "/unwatched-app";
    const QString watched = m_home.path() + "/watched-app";
    for (const QString& copy : {unwatched, watched}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_workspace->unwatched = {unwatched};
    const QString cannot = Translations::t_cannotbewatched();
    const QString reading = "Your account may not read " + unwatched + ", nor the processes that run it.";
    MainWindow* window = startedWindow();
    takeMessages();

    ASSERT_TRUE(window->addProtectedApplications({unwatched}));
    ASSERT_TRUE(window->addProtectedApplications({watched}));
    QStringList messages = takeMessages();
    messages.sort();
    EXPECT_EQ(messages,
              (QStringList{"unwatched-app " + cannot + "\n" + reading,
                           "watched-app is added to your protected applications.\n\nBut you still need to enable the "
                           "protection by clicking on the 'Enable Sentrel!' button."}));
    ASSERT_EQ(window->ListboxBlockedApps()->ListCount(), 2);
    EXPECT_EQ(window->protectedRowNote(0), "Cannot be watched: the program cannot be read.");
    EXPECT_EQ(window->protectedRowNote(1), watched);

    restart();
    window = startedWindow();
    EXPECT_EQ(takeMessages(), QStringList{"unwatched-app " + cannot + "\n" + reading});
    EXPECT_NE(window->protectedRowNote(0), unwatched);
    m_workspace->setWatching({}, true); // it can be watched again (its file system came back)
    EXPECT_EQ(window->protectedRowNote(0), unwatched);
    EXPECT_TRUE(takeMessages().isEmpty());
}

// Each application that cannot be watched is told with why, naming its program, and its row says why in few
// enough words to be read whole; a screen reader reads the row with that note.
TEST_F(StartupSequence, AnApplicationThatCannotBeWatchedSaysWhyAndNamesItsProgram) {
    struct Case {
        platform::WatchObstacle obstacle;
        const char* reason; // %1: the program
        const char* note;
    };
    const Case cases[] = {
        {platform::WatchObstacle::Privileged,
         "%1 runs with privileges of its own (set-user-ID, set-group-ID or file capabilities): your account may not "
         "read its processes.",
         "Cannot be watched: it runs as set-user-ID."},
        {platform::WatchObstacle::Gone, "%1 is gone: there is no program to watch.",
         "Cannot be watched: the program is gone."},
        {platform::WatchObstacle::Unreadable, "Your account may not read %1, nor the processes that run it.",
         "Cannot be watched: the program cannot be read."},
        {platform::WatchObstacle::Unwatchable, "The file system of %1 cannot be watched.",
         "Cannot be watched: its file system refuses."},
    };
    MainWindow* window = startedWindow();
    takeMessages();
    for (const Case& c : cases) {
        const QString program = m_home.path() + "/app-" + QString::number(int(c.obstacle));
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
        m_workspace->unwatched.append(program);
        m_workspace->obstacles.insert(program, c.obstacle);
        ASSERT_TRUE(window->addProtectedApplications({program}));
        const QString name = QFileInfo(program).fileName();
        EXPECT_EQ(takeMessages(), QStringList{name + " " + Translations::t_cannotbewatched() + "\n" +
                                              QString::fromLatin1(c.reason).arg(program)});
        const int row = window->ListboxBlockedApps()->LastIndex();
        EXPECT_EQ(window->protectedRowNote(row), QString::fromLatin1(c.note));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->ListboxBlockedApps());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->child(row), nullptr);
        EXPECT_EQ(list->child(row)->text(QAccessible::Name), name + ", " + QString::fromLatin1(c.note));
    }
}

// Without its fast watch, a protected application is found only a moment after it started: the user is told,
// once, and told again when the fast watch is back.
TEST_F(StartupSequence, TellsTheUserWhenProtectionRunsWithoutItsFastWatchAndWhenItIsBack) {
    m_workspace->atOnce = false;
    takeMessages();
    startedWindow();
    QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().startsWith("Protection runs without its fast watch.\n\n"));
    m_workspace->setWatching({}, false);
    EXPECT_TRUE(takeMessages().isEmpty());

    m_workspace->setWatching({}, true);
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().startsWith("Protection runs with its fast watch again.\n\n"));
    m_workspace->setWatching({}, true);
    EXPECT_TRUE(takeMessages().isEmpty());
}

// The user learns of a damaged data file while the rest of the start-up still brings protection up.
TEST_F(StartupSequence, DamagedDataFileIsToldAndTheFirstRunFollows) {
    const QString path = DataFile::path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xfe<\0k\0e\0y\0");
    file.close();
    FirstRun::requested = false;

    startedWindow();

    QStringList messages;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            messages << box->text();
            delete box;
        }
    }
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages.first().contains(aside.first()));
    EXPECT_TRUE(FirstRun::requested);
    EXPECT_TRUE(ProtectionProperties::NotificationCenter->hasObserver(ProtectionProperties::launchObserver.get(),
                                                                      SharedWorkspace::LaunchNotification));
}

// An emptied or garbled settings file says nothing of the protection switch: it is kept aside and the user is
// told, and while a master password is set the settings appear only behind it.
TEST_F(StartupSequence, UnreadableSettingsOpenOnlyThroughTheGate) {
    QByteArray garbage(4096, Qt::Uninitialized);
    QRandomGenerator generator(32);
    for (char& byte : garbage) {
        byte = char(generator.bounded(256));
    }
    const QString settings = SettingsFile::path();
    for (const QByteArray& content : {QByteArray(), garbage}) {
        SCOPED_TRACE(content.size());
        startedWindow();
        delete FirstRunWindow::existingInstance();
        ASSERT_TRUE(core::setMasterPassword(QStringLiteral("right password")));
        ASSERT_TRUE(core::Save_Data());
        restart();
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        takeMessages();

        MainWindow* window = startedWindow();

        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(SettingsGate::isPending());
        const QStringList aside =
            QDir(QFileInfo(settings).absolutePath()).entryList({QFileInfo(settings).fileName() + ".damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(settings).absolutePath() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        kept.remove();
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(aside.first()));
        EXPECT_TRUE(QTest::qWaitFor([] {
            return SettingsGateSheet::existingInstance() != nullptr &&
                   SettingsGateSheet::existingInstance()->isVisible();
        }));
        EXPECT_FALSE(window->isVisible() && window->EnableButton()->isEnabled());
        delete SettingsGateSheet::existingInstance();
        restart();
    }
}

// A store's folder that cannot be looked into hides whatever the store holds, a master password and the
// protection switch included: the user is told which file could not be opened, nothing is written over it, and
// while a master password may be set the settings open only behind it, also when the password itself is what
// could not be read (then no entry opens them until it can be).
TEST_F(StartupSequence, ClosedStoreFoldersKeepTheSettingsBehindTheGate) {
    struct Folder {
        const char* label;
        std::function<QString()> path;
        const char* told; // a store the message names
        bool passwordUnread;
    };
    const Folder folders[] = {
        {"data folder", [] { return platform::Paths::appDataFolder(); }, "com.varnok.Sentrel.plist", false},
        {"preferences folder", [] { return platform::Paths::preferencesFolder(); }, "music", true},
    };
    struct Obstacle {
        const char* label;
        bool rootIsStopped;
        std::function<bool(const QString&)> block;
        std::function<void(const QString&)> unblock;
    };
    const Obstacle obstacles[] = {
        {"closed", false, [](const QString& folder) { return QFile::setPermissions(folder, {}); },
         [](const QString& folder) {
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }},
        {"a loop of links", true,
         [](const QString& folder) { return QDir().rename(folder, folder + ".real") && QFile::link(folder, folder); },
         [](const QString& folder) {
             QFile::remove(folder);
             QDir().rename(folder + ".real", folder);
         }},
    };
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        runCurrentTestAsOrdinaryUser();
    }
    for (const Folder& folder : folders) {
        for (const Obstacle& obstacle : obstacles) {
            if (asRoot && !obstacle.rootIsStopped) {
                continue; // root looks into any folder: run above as an ordinary user
            }
            SCOPED_TRACE(std::string(folder.label) + ", " + obstacle.label);
            // Protection off, so that only what could not be read can keep the window from showing.
            saveSettings(false, false);
            startedWindow();
            delete FirstRunWindow::existingInstance();
            ASSERT_TRUE(core::setMasterPassword(QStringLiteral("right password")));
            ASSERT_TRUE(core::Save_Data());
            restart();
            takeMessages();
            const QString settings = SettingsFile::path();
            const QByteArray settingsBytes = [&] {
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }();
            ASSERT_FALSE(settingsBytes.isEmpty());
            ASSERT_TRUE(obstacle.block(folder.path()));
            FirstRun::requested = false;

            MainWindow* window = startedWindow();
            const QStringList messages = takeMessages();

            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(SettingsGate::isPending());
            EXPECT_FALSE(FirstRun::requested);
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& text) {
                return text.contains(QString::fromLatin1(folder.told)) && text.contains("could not be opened");
            })) << messages.join(" | ").toStdString();
            EXPECT_TRUE(core::hasMasterPassword());
            EXPECT_EQ(core::verifyMasterPassword(QStringLiteral("right password")), !folder.passwordUnread);
            EXPECT_FALSE(core::verifyMasterPassword(QString()));
            EXPECT_FALSE(core::Save_Prefs() && core::Save_Data());
            delete SettingsGateSheet::existingInstance();
            restart();
            takeMessages();

            obstacle.unblock(folder.path());
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), settingsBytes);
            file.close();
            QDir(platform::Paths::appDataFolder()).removeRecursively();
            QDir(platform::Paths::preferencesFolder()).removeRecursively();
        }
    }
}

// A photo folder that cannot be opened is told while photos are to be taken, and keeps the rights it was given.
TEST_F(StartupSequence, ClosedPhotoFolderIsToldWhenPhotosAreTaken) {
    startedWindow();
    Settings::shared().setOption(Settings::Option::TakePhoto, true);
    ASSERT_TRUE(core::Save_Prefs());
    restart();
    takeMessages();
    const QString stills = platform::Paths::stillsFolder();
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Root opens any folder: a file in its place stops it, and the folder closed by its rights is tried as an
        // ordinary user.
        runCurrentTestAsOrdinaryUser();
        ASSERT_TRUE(QDir(stills).removeRecursively());
        QFile blocker(stills);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
        ASSERT_TRUE(QFile::setPermissions(stills, {}));
    }

    startedWindow();
    const QStringList messages = takeMessages();

    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages.first().startsWith("Photos of failed attempts cannot be kept."));
    EXPECT_TRUE(messages.first().contains(QDir::toNativeSeparators(stills)));
    if (!asRoot) {
        EXPECT_EQ(QFile::permissions(stills) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                  QFile::Permissions());
        QFile::setPermissions(stills, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Quitting at the gate in front of settings that could not be read leaves every setting as it was: the defaults
// that stand in for them are not written, the login helper is not switched, and the next start is gated again.
TEST_F(StartupSequence, QuitOnTheGateOfUnreadableSettingsChangesNoSetting) {
    auto* loginItems = new platform::FakeLoginItems;
    platform::Services::setLoginItems(std::unique_ptr<platform::LoginItems>(loginItems));
    startedWindow();
    delete FirstRunWindow::existingInstance();
    ASSERT_TRUE(core::setMasterPassword(QStringLiteral("right password")));
    ASSERT_TRUE(core::Save_Data());
    saveSettings(false, true);
    const QString settings = SettingsFile::path();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    takeMessages();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        loginItems->clear();
        MainWindow* window = startedWindow();
        ASSERT_FALSE(window->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([] {
            return SettingsGateSheet::existingInstance() != nullptr &&
                   SettingsGateSheet::existingInstance()->isVisible();
        }));
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        timeout.start(10000);
        QTimer::singleShot(0, SettingsGateSheet::existingInstance(),
                           [] { SettingsGateSheet::existingInstance()->PushButton2()->click(); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << "Quit did not end the program";

        EXPECT_FALSE(QFileInfo::exists(settings)) << "the defaults were written";
        EXPECT_TRUE(loginItems->calls().isEmpty());
        delete SettingsGateSheet::existingInstance();
        restart();
    }
    takeMessages();
}

TEST_F(StartupSequence, CameraStatusDecidesWhetherPhotosMayBeTaken) {
    struct Case {
        int status;
        bool available;
        int requests;
    };
    const Case cases[] = {
        {platform::Camera::NotDetermined, false, 1},
        {platform::Camera::Restricted, true, 0},
        {platform::Camera::Denied, false, 0},
        {platform::Camera::Authorized, true, 0},
        {7, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        *m_record = DesktopRecord();
        useCamera(c.status);
        startedWindow();
        EXPECT_EQ(GlobalProperties::CameraAvailable, c.available);
        EXPECT_EQ(m_record->accessRequests, c.requests);
        restart();
    }
}

TEST_F(StartupSequence, AnsweredCameraRequestDecidesOnlyWhileUnavailable) {
    useCamera(platform::Camera::NotDetermined);
    startedWindow();
    ASSERT_FALSE(GlobalProperties::CameraAvailable);
    m_camera->answer(true, platform::Camera::Authorized);
    EXPECT_TRUE(GlobalProperties::CameraAvailable);
    m_camera->answer(false, platform::Camera::Denied); // already available: left alone
    EXPECT_TRUE(GlobalProperties::CameraAvailable);
}

TEST_F(StartupSequence, StartUpCompletesAfterAPause) {
    startedWindow();
    EXPECT_FALSE(GlobalProperties::LockIsRunning);
    EXPECT_TRUE(QTest::qWaitFor([] { return GlobalProperties::LockIsRunning; }, 10000));
}
