#include "protection/LaunchObserver.h"

#include "core/GlobalProperties.h"
#include "core/ShownApplication.h"
#include "core/ScheduleTest.h"
#include "core/AppServices.h"
#include "core/MainWindowServices.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "platform/ApplicationLaunch.h"
#include "platform/Biometrics.h"
#include "protection/LockRecord.h"
#include "protection/LockFingerprintRequest.h"
#include "protection/LockWindow.h"
#include "protection/ProtectionProperties.h"

#include <QTimer>

#include <utility>

namespace {

constexpr int kSettleTicks = 25;

// The launch as the lock road acts on it: a launch the watcher held is locked under the name of the
// protected entry it matched, whatever the file it runs is called, and keeps the watcher's own hold on
// the process.
LockRecord lockOf(const platform::ApplicationLaunch& launch) {
    return {launch.entryName.isEmpty() ? launch.name : launch.entryName, launch.pid, launch.path, launch.process};
}

} // namespace

void LaunchObserver::Event_GotNotification(const WorkspaceNotification& notification) {
    const LockRecord launch = lockOf(notification.userInfo);
    const bool held = notification.userInfo.held;
    if (held) {
        HeldLaunches::track(launch);
    }
    if (GlobalProperties::isBusy) {
        whileBusy(launch, held);
    } else {
        examine(launch, held);
    }
}

void LaunchObserver::whileBusy(const LockRecord& launch, bool held) {
    if (ProtectedList::shared().indexOfProcessName(launch.name) >= 0) {
        // Another protected start, or a second start of the application being gated: neither may run
        // unchecked while the lock window is up.
        HeldLaunches().refuseHeld(launch);
        return;
    }
    release(launch, held);
}

void LaunchObserver::examine(LockRecord lock, bool held) {
    const QString name = lock.name;
    const qint64 pid = lock.pid;

    nsappname = name;
    App()->DoEvents(-1);
    GlobalProperties::AppLabel = name;
    App()->DoEvents(-1);
    GlobalProperties::isBusy = true;

    // A start without a process id cannot be stopped (signalling pid 0 would hit our own process group).
    if (ProtectedList::shared().indexOfProcessName(name) < 0 || pid <= 0 || core::checkDatums(name)) {
        GlobalProperties::isBusy = false;
        release(lock, held);
        return;
    }

    GlobalProperties::CurrentappID = pid;
    if (!ProtectionProperties::KillProcessMain) {
        ProtectionProperties::KillProcessMain = std::make_shared<HeldLaunches>();
    }
    lock.process = HeldLaunches::processOf(lock);
    if (!ProtectionProperties::KillProcessMain->hold(lock)) {
        // It ended before it could be held: there is nothing left to lock.
        GlobalProperties::isBusy = false;
        return;
    }
    GlobalProperties::CurrentappPath = lock.path;
    App()->setFrontmost(true);

    using Option = Settings::Option;
    LockWindow* spinner = LockWindow::instance();
    if (Settings::shared().option(Option::CloseWindow)) {
        spinner->armAutoClose(lock);
    }

    bool touchID = false;
    // The option is read first: asking the reader costs a call to its daemon while the launch is held.
    if (Settings::shared().option(Option::UseTouchID) && LockFingerprintRequest::Available()) {
        ProtectionProperties::lc = std::make_shared<LockFingerprintRequest>();
        if (ProtectionProperties::lc->canEvaluatePolicy(platform::BiometricContext::kPolicyBiometrics)) {
            touchID = true;
        } else {
            ProtectionProperties::lc->invalidate();
            ProtectionProperties::lc.reset();
        }
    }

    if (touchID) {
        GlobalProperties::currentblockedApp = name;
        LockFingerprintRequest& context = *ProtectionProperties::lc;
        context.lock = lock;
        context.followLock();
        context.touchIDAuthenticationAllowableReuseDuration =
            Settings::shared().option(Option::CloseWindow) ? 5.0 : 0.0;
        context.localizedFallbackTitle = QString::fromLatin1(FingerprintRequest::kPasswordFallbackTitle);
        context.evaluatePolicy(platform::BiometricContext::kPolicyBiometrics,
                               QStringLiteral(" unlock ") + ShownApplication::ofLaunch(name, lock.path).name);
    } else {
        const QString gated = std::exchange(GlobalProperties::currentblockedApp, name);
        GlobalProperties::AppLabel = name;
        App()->DoEvents(-1);
        if (!spinner->showModalFor(lock)) {
            // The window is up for another lock (a fingerprint fallback's): this launch cannot wait for
            // it, and nothing else would ever settle it.
            HeldLaunches().refuseHeld(lock);
            GlobalProperties::currentblockedApp = gated;
        }
    }

    App()->waitTicks(kSettleTicks);
    GlobalProperties::isBusy = false;
}

void LaunchObserver::release(const LockRecord& launch, bool held) {
    if (held) {
        HeldLaunches().resumeHeld(launch);
    }
}
