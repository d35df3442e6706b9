#include "protection/PendingLock.h"

#include "core/GlobalProperties.h"
#include "protection/MyLAContextMBS.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"
#include "protection/ProtectionProperties.h"

namespace PendingLock {

void terminate() {
    if (GlobalProperties::currentblockedApp.isEmpty()) {
        return;
    }
    WindowSpinner* spinner = WindowSpinner::existingInstance();
    if (spinner != nullptr && spinner->lock()) {
        spinner->terminateLock();
        return;
    }
    if (ProtectionProperties::lc) {
        Shell().refuseHeld(ProtectionProperties::lc->lock);
        ProtectionProperties::lc->invalidate();
        ProtectionProperties::lc.reset();
    }
}

} // namespace PendingLock
