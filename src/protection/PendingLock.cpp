#include "protection/PendingLock.h"

#include "core/GlobalProperties.h"
#include "protection/LockFingerprintRequest.h"
#include "protection/HeldLaunches.h"
#include "protection/LockWindow.h"
#include "protection/ProtectionProperties.h"

namespace PendingLock {

void terminate() {
    if (GlobalProperties::currentblockedApp.isEmpty()) {
        return;
    }
    LockWindow* spinner = LockWindow::existingInstance();
    if (spinner != nullptr && spinner->lock()) {
        spinner->terminateLock();
        return;
    }
    if (ProtectionProperties::lc) {
        HeldLaunches().refuseHeld(ProtectionProperties::lc->lock);
        ProtectionProperties::lc->invalidate();
        ProtectionProperties::lc.reset();
    }
}

} // namespace PendingLock
