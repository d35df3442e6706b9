#include "protection/PendingLock.h"

#include "core/GlobalProperties.h"
#include "protection/MyLAContextMBS.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"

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
    if (GlobalProperties::lc) {
        Shell().refuseHeld(GlobalProperties::lc->lock);
        GlobalProperties::lc->invalidate();
        GlobalProperties::lc.reset();
    }
}

} // namespace PendingLock
