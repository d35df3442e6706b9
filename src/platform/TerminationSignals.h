#pragma once

#include <QObject>

namespace platform {

// The requests to end the program that come from outside (SIGTERM from a session logout or `kill`,
// SIGINT, SIGHUP), turned into a signal on the main thread so that the program can end in order.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Starts catching them for the life of the program; one instance at most.
    static TerminationSignals* install(QObject* parent);

signals:
    void received(int signalNumber);

protected:
    using QObject::QObject;
};

} // namespace platform
