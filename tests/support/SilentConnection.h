#pragma once

#include <QString>

// A connection to a local socket made as any program of the user could make it, which then says nothing;
// closed when it goes.
class SilentConnection {
public:
    explicit SilentConnection(const QString& path);
    ~SilentConnection();
    SilentConnection(const SilentConnection&) = delete;
    SilentConnection& operator=(const SilentConnection&) = delete;

    bool connected() const { return m_connected; }

    // True when the other end closed the connection within `ms`.
    bool closedByPeer(int ms) const;

private:
    int m_fd = -1;
    bool m_connected = false;
};
