#pragma once

#include "platform/WindowChrome.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>

struct xcb_connection_t;

namespace platform {

// Speaks the EWMH protocol to an X11 window manager through xcb.
class X11WindowChrome : public WindowChrome {
public:
    // Uses the program's own X11 connection when Qt runs on X11; elsewhere it does nothing.
    X11WindowChrome();
    // Uses `connection` (not owned), e.g. one to a display a test started.
    explicit X11WindowChrome(xcb_connection_t* connection);

    void keepAboveOnAllDesktops(quintptr windowId) override;
    bool bringToFront(qint64 pid) override;
    bool windowExists(quintptr windowId) override;
    bool compositing(quintptr windowId) override;

private:
    xcb_connection_t* connection();
    std::uint32_t atom(const char* name);
    std::uint32_t rootOf(std::uint32_t window);
    QList<std::uint32_t> roots();
    QList<std::uint32_t> clientWindows(std::uint32_t root);
    QList<std::uint32_t> atomProperty(std::uint32_t window, std::uint32_t property, std::uint32_t type);
    void sendToRoot(std::uint32_t root, std::uint32_t window, std::uint32_t messageType,
                    const std::uint32_t (&data)[5]);

    bool m_fromQt = false;
    xcb_connection_t* m_connection = nullptr;
    QHash<QByteArray, std::uint32_t> m_atoms;
};

} // namespace platform
