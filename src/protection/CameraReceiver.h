#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class PhotoCaptureSession;

// Receives the camera's answers for the intruder photo.
class CameraReceiver : public QObject {
    Q_OBJECT

public:
    CameraReceiver();

    // The user answered the request for camera access.
    void Event_requestAccessForMediaTypeCompleted(bool granted);
    // The still of `session` came: it is written as the photo `fileName` and the session stops. A still
    // that is no picture, or a file that cannot be written, leaves the session running.
    void Event_captureStillImageAsynchronouslyCompleted(PhotoCaptureSession& session, const QString& fileName,
                                                        const QByteArray& jpeg);
};

namespace protection {

// The camera authorisation status as text: "Not Determined", "Restricted", "Denied", "Authorized" or "?".
QString StatusToText(int status);

} // namespace protection
