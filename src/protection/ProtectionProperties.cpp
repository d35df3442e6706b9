#include "protection/ProtectionProperties.h"

#include "protection/PhotoCaptureSession.h"
#include "protection/IntruderPhoto.h"
#include "protection/CameraReceiver.h"
#include "protection/LockFingerprintRequest.h"
#include "protection/LaunchObserver.h"
#include "protection/TerminationObserver.h"
#include "protection/HeldLaunches.h"
#include "protection/Sleeping.h"
#include "protection/PhotoTimer.h"
#include "protection/WorkspaceNotifications.h"

namespace ProtectionProperties {

void startPhoto() {
    photoTimer = std::make_shared<PhotoTimer>();
    photoTimer->setObjectName(QStringLiteral("photoTimer"));
    photoTimer->RunHandler = &protection::runPhotoThread;
    cameraReceiver = std::make_shared<CameraReceiver>();
}

void resetAll() {
    WorkSpaceCenter.reset();
    wn.reset();
    session.reset();
    launchObserver.reset();
    NotificationCenter.reset();
    terminationObserver.reset();
    KillProcessMain.reset();
    lc.reset();
    photoTimer.reset();
    cameraReceiver.reset();
}

} // namespace ProtectionProperties
