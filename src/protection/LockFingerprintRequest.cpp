#include "protection/LockFingerprintRequest.h"

#include "core/GlobalProperties.h"
#include "core/LogStore.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "platform/Biometrics.h"
#include "platform/ProcessExitWatcher.h"
#include "protection/IntruderPhoto.h"
#include "protection/HeldLaunches.h"
#include "protection/LockWindow.h"
#include "protection/ProtectionProperties.h"

#include <QTimer>

namespace {

// The auto-close of the lock window belongs to the lock it was armed for.
void endAutoClose(const LockRecord& request) {
    LockWindow* spinner = LockWindow::existingInstance();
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

LockFingerprintRequest::LockFingerprintRequest() : m_lockEnd(platform::ProcessExitWatcher::create()) {
    connect(m_lockEnd.get(), &platform::ProcessExitWatcher::exited, this, &LockFingerprintRequest::lockEnded);
}

LockFingerprintRequest::~LockFingerprintRequest() = default;

void LockFingerprintRequest::followLock() {
    const platform::ProcessHandlePtr process = HeldLaunches::processOf(lock);
    if (!process || !m_lockEnd->watch(process)) {
        // Ended before its request began: handled once the caller has started the request.
        const qint64 pid = lock.pid;
        QTimer::singleShot(0, this, [this, pid] { lockEnded(pid); });
    }
}

void LockFingerprintRequest::lockEnded(qint64 pid) {
    if (pid != lock.pid) {
        return;
    }
    m_lockEnd->stop();
    HeldLaunches::forget(lock);
    endAutoClose(lock);
    clearCurrentIf(lock);
    // Invalidating keeps the request alive until control is back in the event loop.
    invalidate();
    if (ProtectionProperties::lc.get() == this) {
        ProtectionProperties::lc.reset();
    }
}

void LockFingerprintRequest::timedOut() {
    m_lockEnd->stop();
    logFailure(lock);
}

void LockFingerprintRequest::Event_evaluatePolicyResult(bool Success, int errorCode, const QString&) {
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

void LockFingerprintRequest::succeeded(const LockRecord& request) {
    endAutoClose(request);
    HeldLaunches().resumeHeld(request);
    GlobalProperties::unlockedApplications += request.name;
    LockWindow::bringToFront(request);
    core::append_Log(ShownApplication::ofLaunch(request.name, request.path).name,
                     Translations::t_launchedvalidTouchID(), true, false);
    clearCurrentIf(request);
}

void LockFingerprintRequest::fellBack(const LockRecord& request) {
    LockWindow* spinner = LockWindow::instance();
    spinner->update();
    if (!spinner->showModalFor(request)) {
        // The window is up for another lock and cannot wait for it here: this launch does not run
        // unchecked.
        HeldLaunches().refuseHeld(request);
        clearCurrentIf(request);
        return;
    }
    spinner->Canvas5()->repaint();
}

void LockFingerprintRequest::failed(const LockRecord& request) {
    endAutoClose(request);
    HeldLaunches().refuseHeld(request);
    logFailure(request);
}

void LockFingerprintRequest::logFailure(const LockRecord& request) {
    // Nothing runs between the two calls, so the event notes a photo exactly when one is started.
    const bool photo = protection::intruderPhotoCanStart();
    const QDateTime stamp = core::append_Log(ShownApplication::ofLaunch(request.name, request.path).name,
                                             Translations::t_touchidentryfailed(), false, photo);
    clearCurrentIf(request);
    protection::takePhoto(request.name, stamp);
}
