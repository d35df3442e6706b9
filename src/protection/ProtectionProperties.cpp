#include "protection/ProtectionProperties.h"

#include "protection/AVCaptureSessionMBS.h"
#include "protection/MyLAContextMBS.h"
#include "protection/NSWorkSpaceNotifications.h"
#include "protection/NSWorkSpaceNotifications1.h"
#include "protection/Shell.h"
#include "protection/Sleeping.h"
#include "protection/WorkspaceNotifications.h"

namespace ProtectionProperties {

void resetAll() {
    WorkSpaceCenter.reset();
    wn.reset();
    session.reset();
    notifications.reset();
    NotificationCenter.reset();
    notifications1.reset();
    KillProcessMain.reset();
    lc.reset();
}

} // namespace ProtectionProperties
