#pragma once

#include <QObject>

// Receives the program's application events; of them the program uses the release of its global hot key.
class HotKeyListener : public QObject {
    Q_OBJECT

public:
    // Starts the delivery of the application's events to this receiver.
    void Listen();

    // Any hot-key release of the program opens the settings behind the gate (it registers one key only).
    void Event_HotKeyReleased(quint32 signature, int id);
};

// Where every hot key of the program reports its release, for whoever listens.
class HotKeyReleases : public QObject {
    Q_OBJECT

public:
    static HotKeyReleases& instance();

signals:
    void HotKeyReleased(quint32 signature, int id);
};
