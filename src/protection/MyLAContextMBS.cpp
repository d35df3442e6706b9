#include "protection/MyLAContextMBS.h"

#include "core/GlobalProperties.h"
#include "core/LogStore.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "platform/Biometrics.h"
#include "platform/ProcessExitWatcher.h"
#include "protection/IntruderPhoto.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"
#include "protection/ProtectionProperties.h"

#include <QTimer>

namespace {

// The auto-close of the lock window belongs to the lock it was armed for.
void endAutoClose(const LockRecord& request) {
    WindowSpinner* spinner = WindowSpinner::existingInstance();
    if (spinner != nullptr && !spinner->isVisible() && spinner->lock() && spinner->lock()->pid == request.pid) {
        spinner->endLock();
    }
}

void clearCurrentIf(const LockRecord& request) {
    if (GlobalProperties::currentblockedApp == request.name) {
        GlobalProperties::currentblockedApp.clear();
    }
}

} // namespace

MyLAContextMBS::MyLAContextMBS() : m_lockEnd(platform::ProcessExitWatcher::create()) {
    connect(m_lockEnd.get(), &platform::ProcessExitWatcher::exited, this, &MyLAContextMBS::lockEnded);
}

MyLAContextMBS::~MyLAContextMBS() = default;

void MyLAContextMBS::followLock() {
    const platform::ProcessHandlePtr process = Shell::processOf(lock);
    if (!process || !m_lockEnd->watch(process)) {
        // Ended before its request began: handled once the caller has started the request.
        const qint64 pid = lock.pid;
        QTimer::singleShot(0, this, [this, pid] { lockEnded(pid); });
    }
}

void MyLAContextMBS::lockEnded(qint64 pid) {
    if (pid != lock.pid) {
        return;
    }
    m_lockEnd->stop();
    Shell::forget(lock);
    endAutoClose(lock);
    clearCurrentIf(lock);
    // Invalidating keeps the request alive until control is back in the event loop.
    invalidate();
    if (ProtectionProperties::lc.get() == this) {
        ProtectionProperties::lc.reset();
    }
}

void MyLAContextMBS::timedOut() {
    m_lockEnd->stop();
    logFailure(lock);
}

void MyLAContextMBS::Event_evaluatePolicyResult(bool Success, int errorCode, const QString&) {
    const LockRecord request = lock;
    // From here on the answer decides; on the fallback the lock window watches the process itself.
    m_lockEnd->stop();

    if (Success) {
        succeeded(request);
    } else if (errorCode == platform::BiometricContext::UserFallback) {
        fellBack(request);
    } else {
        failed(request);
    }

    if (ProtectionProperties::lc.get() == this) {
        ProtectionProperties::lc->invalidate();
        ProtectionProperties::lc.reset();
    }
}

void MyLAContextMBS::succeeded(const LockRecord& request) {
    endAutoClose(request);
    Shell().resumeHeld(request);
    GlobalProperties::goApps += request.name;
    WindowSpinner::bringToFront(request);
    GlobalMethodes::append_Log(ShownApplication::ofLaunch(request.name, request.path).name,
                               Translations::t_launchedvalidTouchID(), true, false);
    clearCurrentIf(request);
}

void MyLAContextMBS::fellBack(const LockRecord& request) {
    WindowSpinner* spinner = WindowSpinner::instance();
    spinner->update();
    if (!spinner->showModalFor(request)) {
        // The window is up for another lock and cannot wait for it here: this launch does not run
        // unchecked.
        Shell().refuseHeld(request);
        clearCurrentIf(request);
        return;
    }
    spinner->Canvas5()->repaint();
}

void MyLAContextMBS::failed(const LockRecord& request) {
    endAutoClose(request);
    Shell().refuseHeld(request);
    logFailure(request);
}

void MyLAContextMBS::logFailure(const LockRecord& request) {
    // Nothing runs between the two calls, so the event notes a photo exactly when one is started.
    const bool photo = GlobalMethodes::intruderPhotoCanStart();
    const QDateTime stamp = GlobalMethodes::append_Log(ShownApplication::ofLaunch(request.name, request.path).name,
                                                       Translations::t_touchidentryfailed(), false, photo);
    clearCurrentIf(request);
    GlobalMethodes::takePhoto(request.name, stamp);
}
