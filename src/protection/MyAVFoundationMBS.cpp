#include "protection/MyAVFoundationMBS.h"

#include "core/GlobalProperties.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"

MyAVFoundationMBS::MyAVFoundationMBS() {
    connect(&platform::Services::camera(), &platform::Camera::accessAnswered, this,
            &MyAVFoundationMBS::Event_requestAccessForMediaTypeCompleted);
}

void MyAVFoundationMBS::Event_requestAccessForMediaTypeCompleted(bool) {
    if (GlobalProperties::CameraAvailable) {
        return;
    }
    const int status = platform::Services::camera().authorizationStatus();
    GlobalProperties::CameraAvailable = GlobalMethodes::StatusToText(status) == QLatin1String("Authorized");
}

namespace GlobalMethodes {

QString StatusToText(int status) {
    switch (status) {
    case 0:
        return QStringLiteral("Not Determined");
    case 1:
        return QStringLiteral("Restricted");
    case 2:
        return QStringLiteral("Denied");
    case 3:
        return QStringLiteral("Authorized");
    default:
        return QStringLiteral("?");
    }
}

} // namespace GlobalMethodes
