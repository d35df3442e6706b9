#include "protection/IntruderPhoto.h"

#include "core/GlobalProperties.h"
#include "mainwindow/Window1.h"
#include "protection/TakePhotoThread.h"

#include <QCheckBox>

namespace GlobalMethodes {

bool intruderPhotoCanStart() {
    const Window1* window = Window1::existingInstance();
    return window != nullptr && window->PrefTakePhoto()->isChecked() && GlobalProperties::CameraAvailable &&
           window->TakePhotoThread1() != nullptr && !window->TakePhotoThread1()->isRunning();
}

void takePhoto(const QString& appName, const QDateTime& stamp) {
    // The camera capture is not built yet; until it is, the camera never reports itself usable, so no
    // attempt expects a photo.
    Q_UNUSED(appName);
    Q_UNUSED(stamp);
}

} // namespace GlobalMethodes
