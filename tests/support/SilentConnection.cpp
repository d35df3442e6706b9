#include "support/SilentConnection.h"

#include <QFile>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentConnection::SilentConnection(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        return;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

SilentConnection::~SilentConnection() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool SilentConnection::closedByPeer(int ms) const {
    pollfd entry{m_fd, POLLIN, 0};
    char byte = 0;
    return m_connected && ::poll(&entry, 1, ms) == 1 && ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
}
