// The program's start-up, run once for the main window by the program entry, as one list of steps.
#include "app/StartupSequence.h"

#include "access/CarbonHotKeyMBS.h"
#include "access/MyEvents.h"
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
#include "mainwindow/Window1.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/HotKey.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "protection/MyAVFoundationMBS.h"
#include "protection/NSWorkSpaceNotifications.h"
#include "protection/NSWorkSpaceNotifications1.h"
#include "protection/Shell.h"
#include "protection/Sleeping.h"
#include "protection/WorkspaceNotifications.h"
#include "widgets/lists/ListBoxNSScroll.h"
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

namespace GlobalMethodes {

void itisrunning() {
    GlobalProperties::LockIsRunning = true;
}

} // namespace GlobalMethodes

namespace StartupSequence {

void run(Window1& window) {
    using namespace GlobalProperties;
    using namespace ProtectionProperties;

    window.Event_Open();

    window.MyEvents1 = std::make_shared<MyEvents>();
    window.MyEvents1->Listen();
    window.p = std::make_shared<CarbonHotKeyMBS>();
    window.p->AddKey(kHotKeyCode, kHotKeyModifiers, CarbonHotKeyMBS::OSTypeFromString(GlobalMethodes::kHotKeySignature),
                     GlobalMethodes::kHotKeyId);

    ProtectedList::shared().clear();
    DatumCluster.clear();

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
    GlobalMethodes::Load_Data();
    KillProcessMain = std::make_shared<Shell>();
    WorkSpaceCenter = std::make_shared<NSWorkspaceMBS>();
    NotificationCenter = WorkSpaceCenter->notificationCenter();
    notifications = std::make_shared<NSWorkSpaceNotifications>();
    notifications1 = std::make_shared<NSWorkSpaceNotifications1>();
    NotificationCenter->addObserver(notifications.get(), NSWorkspaceMBS::NSWorkspaceWillLaunchApplicationNotification);
    NotificationCenter->addObserver(notifications1.get(),
                                    NSWorkspaceMBS::NSWorkspaceDidTerminateApplicationNotification);
    // A row says when its application cannot be watched, which may change while the program runs.
    QObject::connect(&platform::Services::workspace(), &platform::Workspace::watchingChanged, &window,
                     [&window] { window.ListboxBlockedApps()->doRefresh(); });

    GlobalMethodes::load_logdatabase();
    GlobalMethodes::Load_Prefs();
    GlobalMethodes::load_chedulesdatabase();
    if (!stillsUsable && Settings::shared().option(Settings::Option::TakePhoto)) {
        StoreMessage::folderLeftUnopened(platform::Paths::stillsFolder(),
                                         QStringLiteral("Photos of failed attempts cannot be kept."), stillsUnusable);
    }

    // A hidden status menu needs the hot key in its place; without it the tray item stays.
    if (!Settings::shared().option(Settings::Option::StatusMenu) || !GlobalMethodes::hotKeyRegistered()) {
        GlobalMethodes::showStatusItem();
    }

    // Settings that could not be read say nothing of the protection switch, so a master password keeps them;
    // a master password that could not be read may be set, so it keeps them in any case.
    const bool settingsGated = (GlobalMethodes::settingsLeftUnread() && GlobalMethodes::hasMasterPassword()) ||
                               GlobalMethodes::masterPasswordUnread();
    if (!QuenorEnabled && !settingsGated) {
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
    const QString status = GlobalMethodes::StatusToText(camera.authorizationStatus());
    if (status == QLatin1String("Not Determined")) {
        camera.requestAccess();
    } else {
        CameraAvailable = status != QLatin1String("Denied");
    }

    QTimer::singleShot(kStartupCompleteDelayMs, &window, &GlobalMethodes::itisrunning);
}

} // namespace StartupSequence
