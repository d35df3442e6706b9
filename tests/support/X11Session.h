#pragma once

#include <QByteArray>

#include <sys/types.h>

// A virtual X display (Xvfb) and a session bus for one test program. Once started, DISPLAY,
// DBUS_SESSION_BUS_ADDRESS and QT_QPA_PLATFORM=xcb point at them; both processes are ended by pid when
// the object goes.
class X11Session {
public:
    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool start();
    // The display the running test program uses, or empty when it has none of its own.
    static QByteArray display();

private:
    pid_t m_xvfb = -1;
    pid_t m_bus = -1;
};
