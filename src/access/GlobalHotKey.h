#pragma once

#include <QObject>

#include <memory>

namespace platform {
class HotKey;
}

// The program's global hot key.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    GlobalHotKey();
    ~GlobalHotKey() override;

    // Registers the key; Lasterror is 0 on success.
    void AddKey(int keyCode, int modifiers, quint32 signature, int id);
    void RemoveKey();

    int Lasterror = 0;
    // Whether the key is registered now: added without error and not removed since.
    bool isRegistered() const { return m_registered; }

    // The four-character code of a text such as "MBSG".
    static quint32 OSTypeFromString(const char* text);

signals:
    void HotKeyReleased(int id);

private:
    std::unique_ptr<platform::HotKey> m_key;
    quint32 m_signature = 0;
    bool m_registered = false;
};
