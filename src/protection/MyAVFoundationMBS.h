#pragma once

#include <QObject>
#include <QString>

// Receives the camera's answers for the intruder photo.
class MyAVFoundationMBS : public QObject {
    Q_OBJECT

public:
    MyAVFoundationMBS();

    // The user answered the request for camera access.
    void Event_requestAccessForMediaTypeCompleted(bool granted);
};

namespace GlobalMethodes {

// The camera authorisation status as text: "Not Determined", "Restricted", "Denied", "Authorized" or "?".
QString StatusToText(int status);

} // namespace GlobalMethodes
