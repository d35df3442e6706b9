#pragma once

#include "platform/HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <cstdint>

// The global hot key on X11: a passive key grab on every root window through Qt's own xcb connection. The
// key is grabbed with and without NumLock and CapsLock, so either lock leaves it working; one press and
// release of the key raises released() once.
class X11HotKey : public platform::HotKey, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Error codes of addKey besides the X server's own (BadAccess 10: another client holds the key).
    static constexpr int kNoX11 = -1;
    static constexpr int kUnknownKey = -2;
    static constexpr int kBadAccess = 10;

    X11HotKey();
    ~X11HotKey() override;

    int addKey(int keyCode, int modifiers, quint32 signature, int id) override;
    void removeKey() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X keysym of a key code of the stored form (the key positions of a US keyboard), 0 when unknown.
    static uint32_t keysymOf(int keyCode);

private:
    struct Grab {
        uint32_t root;
        uint16_t modifiers;
    };

    QList<Grab> m_grabs;
    uint8_t m_keycode = 0;
    uint16_t m_modifiers = 0;
    uint16_t m_ignored = 0;
    int m_id = 0;
    bool m_down = false;
};
