#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace platform {

// One capture of a still image: the default video device opened, started, asked for one still and
// stopped again.
class CameraCapture : public QObject {
    Q_OBJECT

public:
    // Opens the default video device for stills of 320 x 240. False when there is none or it cannot be
    // used; nothing was started then.
    virtual bool open() = 0;
    virtual void startRunning() = 0;
    // Whether the running capture delivers video that a still can be taken from.
    virtual bool hasVideoConnection() const = 0;
    // Asks for one still; it comes as stillCaptured, or not at all.
    virtual void captureStill() = 0;
    virtual void stopRunning() = 0;

signals:
    void stillCaptured(const QByteArray& jpeg);
};

// Access to the built-in camera for the intruder photo.
class Camera : public QObject {
    Q_OBJECT

public:
    enum Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    virtual int authorizationStatus() const = 0;
    // Asks for access; the answer comes as accessAnswered.
    virtual void requestAccess() = 0;
    // A new capture; null when the machine has no way to capture at all.
    virtual std::unique_ptr<CameraCapture> newCapture() = 0;

signals:
    void accessAnswered(bool granted);
};

} // namespace platform
