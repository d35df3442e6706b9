#include "protection/MyAVFoundationMBS.h"

#include "core/GlobalProperties.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "protection/AVCaptureSessionMBS.h"
#include "protection/IntruderPhoto.h"

#include <QImage>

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

void MyAVFoundationMBS::Event_captureStillImageAsynchronouslyCompleted(AVCaptureSessionMBS& session,
                                                                       const QString& fileName,
                                                                       const QByteArray& jpeg) {
    const QImage image = QImage::fromData(jpeg, "JPG");
    if (GlobalMethodes::savePhoto(image, fileName).isEmpty()) {
        return;
    }
    session.stopRunning();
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
