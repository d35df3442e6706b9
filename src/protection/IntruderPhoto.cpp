#include "protection/IntruderPhoto.h"

#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/Settings.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "platform/Paths.h"
#include "protection/PhotoCaptureSession.h"
#include "protection/CameraReceiver.h"
#include "protection/PhotoTimer.h"
#include "protection/ProtectionProperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimer>

#include <list>

namespace {

constexpr int kStartupTicks = 50;
// A still that has not come by then will not come; the camera is switched off.
constexpr int kCompletionTimeoutMs = 10000;
constexpr int kMaxCounter = 1000;

// Sessions whose still has been asked for, kept until it arrives or the time-out ends them. A later
// capture never takes their place.
std::list<std::shared_ptr<PhotoCaptureSession>>& pendingSessions() {
    static std::list<std::shared_ptr<PhotoCaptureSession>> sessions;
    // The camera's objects must go while the application object still exists.
    static const bool clearedOnQuit = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { sessions.clear(); });
        return true;
    }();
    Q_UNUSED(clearedOnQuit);
    return sessions;
}

void dropPending(const std::shared_ptr<PhotoCaptureSession>& session) {
    pendingSessions().remove(session);
}

void requestStill(const std::shared_ptr<PhotoCaptureSession>& session, const QString& fileName) {
    pendingSessions().push_back(session);
    const std::weak_ptr<PhotoCaptureSession> weak = session;
    session->captureStillImageAsynchronously([weak, fileName](const QByteArray& jpeg) {
        const std::shared_ptr<PhotoCaptureSession> own = weak.lock();
        if (!own) {
            return;
        }
        if (ProtectionProperties::cameraReceiver) {
            ProtectionProperties::cameraReceiver->Event_captureStillImageAsynchronouslyCompleted(*own, fileName, jpeg);
        }
        dropPending(own);
    });
    QTimer::singleShot(kCompletionTimeoutMs, QCoreApplication::instance(), [weak] {
        if (const std::shared_ptr<PhotoCaptureSession> own = weak.lock()) {
            own->stopRunning();
            dropPending(own);
        }
    });
}

// The name with a counter before ".jpg": "name 2.jpg".
QString numbered(const QString& fileName, int counter) {
    if (counter < 2) {
        return fileName;
    }
    QString stem = fileName;
    if (stem.endsWith(QLatin1String(".jpg"))) {
        stem.chop(4);
    }
    return QStringLiteral("%1 %2.jpg").arg(stem).arg(counter);
}

} // namespace

namespace protection {

bool intruderPhotoCanStart() {
    const PhotoTimer* thread = ProtectionProperties::photoTimer.get();
    return mainWindowServices() != nullptr && Settings::shared().option(Settings::Option::TakePhoto) &&
           GlobalProperties::CameraAvailable && thread != nullptr && !thread->isRunning();
}

void takePhoto(const QString& appName, const QDateTime& stamp) {
    if (!intruderPhotoCanStart()) {
        return;
    }
    GlobalProperties::photoFileName = photoName(appName, stamp);
    ProtectionProperties::photoTimer->Run();
}

QString photoName(const QString& appName, const QDateTime& stamp) {
    const QLocale locale = QLocale::system();
    QString name = locale.toString(stamp.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                   locale.toString(stamp.time(), QLocale::ShortFormat) + QLatin1Char(' ') + appName +
                   QStringLiteral(".jpg");
    name.replace(QLatin1Char(':'), QLatin1Char('.'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

QString stillsFolder() {
    return platform::Paths::stillsFolder();
}

QString savePhoto(const QImage& image, const QString& fileName) {
    const QString folder = stillsFolder();
    if (image.isNull() || fileName.isEmpty() || !QFileInfo(folder).isDir()) {
        return {};
    }
    // Narrowed to the user alone, never widened: a folder the user closed stays closed.
    QFile::setPermissions(folder,
                          QFile::permissions(folder) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (int counter = 1; counter <= kMaxCounter; ++counter) {
        QFile file(QDir(folder).filePath(numbered(fileName, counter)));
        // Created only when no file of that name exists, and never readable by others, not even empty.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            if (file.exists()) {
                continue;
            }
            return {};
        }
        if (!image.save(&file, "JPG") || !file.flush()) {
            file.remove();
            return {};
        }
        return file.fileName();
    }
    return {};
}

void runPhotoThread(PhotoTimer* thread) {
    const QString fileName = GlobalProperties::photoFileName;
    platform::Camera& camera = platform::Services::camera();
    auto session = std::make_shared<PhotoCaptureSession>(camera.newCapture());
    ProtectionProperties::session = session;
    camera.requestAccess();
    if (!session->addInput()) {
        thread->end();
        return;
    }
    session->startRunning();
    thread->yieldTicks(kStartupTicks, [thread, session, fileName] {
        // Without video there is nothing to take a still from, and the camera goes off at once.
        if (session->hasVideoConnection()) {
            requestStill(session, fileName);
        } else {
            session->stopRunning();
        }
        thread->end();
    });
}

} // namespace protection
