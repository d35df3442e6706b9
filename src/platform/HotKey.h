#pragma once

#include <QObject>

namespace platform {

// A global hot key: a key held with modifiers anywhere on the desktop.
class HotKey : public QObject {
    Q_OBJECT

public:
    // The modifier bits as the program stores them.
    static constexpr int kControl = 4096;
    static constexpr int kOption = 2048;
    static constexpr int kCommand = 256;
    static constexpr int kShift = 512;

    // Registers the key; 0 on success, otherwise an error code (the service is missing, the key is taken).
    virtual int addKey(int keyCode, int modifiers, quint32 signature, int id) = 0;
    virtual void removeKey() = 0;

signals:
    void released(int id);
};

} // namespace platform
