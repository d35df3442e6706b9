#include "protection/ProtectionProperties.h"

#include "protection/AVCaptureSessionMBS.h"
#include "protection/IntruderPhoto.h"
#include "protection/MyAVFoundationMBS.h"
#include "protection/MyLAContextMBS.h"
#include "protection/NSWorkSpaceNotifications.h"
#include "protection/NSWorkSpaceNotifications1.h"
#include "protection/Shell.h"
#include "protection/Sleeping.h"
#include "protection/TakePhotoThread.h"
#include "protection/WorkspaceNotifications.h"

namespace ProtectionProperties {

void startPhoto() {
    TakePhotoThread1 = std::make_shared<TakePhotoThread>();
    TakePhotoThread1->setObjectName(QStringLiteral("TakePhotoThread1"));
    TakePhotoThread1->RunHandler = &GlobalMethodes::runPhotoThread;
    AVFoundation = std::make_shared<MyAVFoundationMBS>();
}

void resetAll() {
    WorkSpaceCenter.reset();
    wn.reset();
    session.reset();
    notifications.reset();
    NotificationCenter.reset();
    notifications1.reset();
    KillProcessMain.reset();
    lc.reset();
    TakePhotoThread1.reset();
    AVFoundation.reset();
}

} // namespace ProtectionProperties
