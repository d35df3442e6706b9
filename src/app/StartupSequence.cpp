// The program's start-up, run once for the main window by the program entry, as one list of steps.
#include "app/StartupSequence.h"

#include "access/GlobalHotKey.h"
#include "access/HotKeyListener.h"
#include "access/SettingsGate.h"
#include "app/Sentrel.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/MasterPassword.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"
#include "core/DataStore.h"
#include "mainwindow/HotKeyShortcut.h"
#include "core/LogStore.h"
#include "core/ScheduleStore.h"
#include "core/SettingsStore.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/HotKey.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "protection/CameraReceiver.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/HeldLaunches.h"
#include "protection/Sleeping.h"
#include "protection/WorkspaceNotifications.h"
#include "widgets/lists/ScrollingListbox.h"
#include "protection/ProtectionProperties.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

constexpr int kHotKeyCode = 34; // the I key
constexpr int kHotKeyModifiers = platform::HotKey::kControl | platform::HotKey::kOption | platform::HotKey::kCommand;
constexpr qint64 kHotKeyFlags = 0x1C0000;
constexpr int kStartupCompleteDelayMs = 1500;

void createHiddenFolder(const QString& path) {
    StoreFile::ensureFolder(path);
    platform::Files::hide(path);
}

} // namespace

namespace app {

void itisrunning() {
    GlobalProperties::LockIsRunning = true;
}

} // namespace app

namespace StartupSequence {

void run(MainWindow& window) {
    using namespace GlobalProperties;
    using namespace ProtectionProperties;

    window.Event_Open();

    window.hotKeyListener = std::make_shared<HotKeyListener>();
    window.hotKeyListener->Listen();
    window.p = std::make_shared<GlobalHotKey>();
    window.p->AddKey(kHotKeyCode, kHotKeyModifiers, GlobalHotKey::OSTypeFromString(mainwindow::kHotKeySignature),
                     mainwindow::kHotKeyId);

    ProtectedList::shared().clear();
    ScheduleList.clear();

    startPhoto();

    flagsCache = kHotKeyFlags;
    keyCache = kHotKeyCode;

    LogDictionary = std::make_shared<LogObject>();

    const QString dataFolder = platform::Paths::appDataFolder();
    createHiddenFolder(dataFolder);
    QString stillsUnusable;
    const bool stillsUsable = platform::Paths::makeStillsFolder(&stillsUnusable);
    platform::Files::hide(platform::Paths::stillsFolder());

    // Protection goes live as soon as the protected list is known, before the log and the schedules,
    // which can be large: launches found meanwhile are held, and judged once the loaders are done.
    core::Load_Data();
    KillProcessMain = std::make_shared<HeldLaunches>();
    WorkSpaceCenter = std::make_shared<SharedWorkspace>();
    NotificationCenter = WorkSpaceCenter->notificationCenter();
    launchObserver = std::make_shared<LaunchObserver>();
    terminationObserver = std::make_shared<TerminationObserver>();
    NotificationCenter->addObserver(launchObserver.get(), SharedWorkspace::LaunchNotification);
    NotificationCenter->addObserver(terminationObserver.get(), SharedWorkspace::TerminationNotification);
    // A row says when its application cannot be watched, which may change while the program runs.
    QObject::connect(&platform::Services::workspace(), &platform::Workspace::watchingChanged, &window,
                     [&window] { window.ListboxBlockedApps()->doRefresh(); });

    core::load_logdatabase();
    core::Load_Prefs();
    core::load_chedulesdatabase();
    if (!stillsUsable && Settings::shared().option(Settings::Option::TakePhoto)) {
        StoreMessage::folderLeftUnopened(platform::Paths::stillsFolder(),
                                         QStringLiteral("Photos of failed attempts cannot be kept."), stillsUnusable);
    }

    // A hidden status menu needs the hot key in its place; without it the tray item stays.
    if (!Settings::shared().option(Settings::Option::StatusMenu) || !mainwindow::hotKeyRegistered()) {
        mainwindow::showStatusItem();
    }

    // Settings that could not be read say nothing of the protection switch, so a master password keeps them;
    // a master password that could not be read may be set, so it keeps them in any case.
    const bool settingsGated =
        (core::settingsLeftUnread() && core::hasMasterPassword()) || core::masterPasswordUnread();
    if (!protectionEnabled && !settingsGated) {
        window.show();
    } else {
        window.lockSettings();
    }
    if (settingsGated) {
        SettingsGate::enter(SettingsGate::Way::Start);
    }

    wn = std::make_shared<Sleeping>();
    if (wn->Valid()) {
        wn->setCallEvents(true);
    }

    App()->setFrontmost(true);

    platform::Camera& camera = platform::Services::camera();
    const QString status = protection::StatusToText(camera.authorizationStatus());
    if (status == QLatin1String("Not Determined")) {
        camera.requestAccess();
    } else {
        CameraAvailable = status != QLatin1String("Denied");
    }

    QTimer::singleShot(kStartupCompleteDelayMs, &window, &app::itisrunning);
}

} // namespace StartupSequence
