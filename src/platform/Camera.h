#pragma once

#include <QObject>

namespace platform {

// Access to the built-in camera for the intruder photo.
class Camera : public QObject {
    Q_OBJECT

public:
    enum Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    virtual int authorizationStatus() const = 0;
    // Asks for access; the answer comes as accessAnswered.
    virtual void requestAccess() = 0;

signals:
    void accessAnswered(bool granted);
};

} // namespace platform
