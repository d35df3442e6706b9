#include "protection/CameraReceiver.h"

#include "core/GlobalProperties.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "protection/PhotoCaptureSession.h"
#include "protection/IntruderPhoto.h"

#include <QImage>

CameraReceiver::CameraReceiver() {
    connect(&platform::Services::camera(), &platform::Camera::accessAnswered, this,
            &CameraReceiver::Event_requestAccessForMediaTypeCompleted);
}

void CameraReceiver::Event_requestAccessForMediaTypeCompleted(bool) {
    if (GlobalProperties::CameraAvailable) {
        return;
    }
    const int status = platform::Services::camera().authorizationStatus();
    GlobalProperties::CameraAvailable = protection::StatusToText(status) == QLatin1String("Authorized");
}

void CameraReceiver::Event_captureStillImageAsynchronouslyCompleted(PhotoCaptureSession& session,
                                                                    const QString& fileName, const QByteArray& jpeg) {
    const QImage image = QImage::fromData(jpeg, "JPG");
    if (protection::savePhoto(image, fileName).isEmpty()) {
        return;
    }
    session.stopRunning();
}

namespace protection {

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

} // namespace protection
