#include "platform/InstanceGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kRequest = QByteArrayLiteral("reopen\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kConnectWaitMs = 1000;
constexpr int kAnswerWaitMs = 2000;
constexpr int kStartingWaitMs = 5000; // how long a running instance may take from its lock to its socket
constexpr int kStartingPollMs = 100;
constexpr int kIdleMs = 2000;       // a peer that has not asked by then is dropped
constexpr int kMaxConnections = 8;  // beyond this the oldest is dropped: a real request needs one
constexpr int kAcceptsPerTurn = 16; // of the event loop
constexpr int kAcceptRetryMs = 200; // when no descriptor was free for a connection
constexpr int kListenBacklog = 64;
constexpr qint64 kMaxRequest = 64;

enum class Answer { Reopening, NoAnswer, NoServer };

// A folder only we can enter: created 0700, and refused when something else already sits at its path
// (a symbolic link, another user's folder, a folder others may write into).
bool ensurePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        ::chmod(path.constData(), 0700); // the umask may have taken bits away
    } else if (errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

// Empty when no safe folder is available.
QString socketFolder(const QString& name) {
    if (name.isEmpty() || name.contains('/') || name == QLatin1String(".") || name == QLatin1String("..")) {
        return {};
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                               ? runtime + '/' + name
                               : QDir::tempPath() + '/' + name + '-' + QString::number(::getuid());
    return ensurePrivateFolder(folder) ? folder : QString();
}

Answer askToReopen(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectWaitMs)) {
        const bool nobodyThere = socket.error() == QLocalSocket::ServerNotFoundError ||
                                 socket.error() == QLocalSocket::ConnectionRefusedError;
        return nobodyThere ? Answer::NoServer : Answer::NoAnswer;
    }
    socket.write(kRequest);
    socket.waitForBytesWritten(kAnswerWaitMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerWaitMs)) {
    }
    const bool answered = socket.canReadLine() && socket.readLine(kMaxRequest) == kAnswer;
    socket.abort();
    return answered ? Answer::Reopening : Answer::NoAnswer;
}

// The instance that holds the lock may still be on its way to listening, or, under a flood of connections,
// may have let this one go before its request came in; it is asked until it answers or the wait is over.
// Either way this start leaves.
void askTheLockHolder(const QString& socketPath) {
    const QDeadlineTimer deadline(kStartingWaitMs);
    for (;;) {
        const Answer answer = askToReopen(socketPath);
        if (answer == Answer::Reopening || deadline.hasExpired()) {
            return;
        }
        if (answer == Answer::NoServer) {
            QThread::msleep(kStartingPollMs);
        }
    }
}

bool connectionWaiting(int listening) {
    pollfd entry{listening, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

bool peerIsSameUser(int descriptor) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        return false;
    }
    return peer.uid == ::getuid();
}

// Held open for the life of the instance; the kernel lets it go however the process ends.
int takeInstanceLock(const QString& folder, bool& heldElsewhere) {
    heldElsewhere = false;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/instance.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

InstanceGuard::InstanceGuard(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

InstanceGuard::~InstanceGuard() {
    delete m_notifier;
    delete m_connectionNotifier;
    for (const Connection& connection : m_connections) {
        ::close(connection.fd);
    }
    if (m_pollFd >= 0) {
        ::close(m_pollFd);
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        // Only the holder of the lock may take the path away: nobody else can have listened there since.
        if (m_lockFd >= 0) {
            ::unlink(QFile::encodeName(m_socketPath).constData());
        }
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

bool InstanceGuard::claim() {
    if (isListening()) {
        return true;
    }
    const QString folder = socketFolder(m_name);
    if (folder.isEmpty()) {
        qWarning("InstanceGuard: no private folder for the instance socket; running without the guard");
        return true;
    }
    const QString socketPath = folder + QStringLiteral("/instance");

    bool heldElsewhere = false;
    m_lockFd = takeInstanceLock(folder, heldElsewhere);
    if (heldElsewhere) {
        askTheLockHolder(socketPath);
        return false;
    }
    if (m_lockFd < 0) {
        // Without the lock only the socket can tell whether an instance runs.
        qWarning("InstanceGuard: cannot take the instance lock: %s", std::strerror(errno));
        if (askToReopen(socketPath) != Answer::NoServer) {
            return false;
        }
    }
    if (!listen(socketPath)) {
        qWarning("InstanceGuard: cannot listen on %s: %s", qPrintable(socketPath), std::strerror(errno));
    }
    return true;
}

bool InstanceGuard::isListening() const {
    return m_listenFd >= 0;
}

bool InstanceGuard::listen(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // Whatever is left at the path belongs to an instance that ended without cleaning up.
    ::unlink(path.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    ::chmod(path.constData(), 0600);
    m_listenFd = fd;
    m_socketPath = socketPath;
    m_pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_pollFd < 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.constData());
        errno = error;
        return false;
    }
    m_connectionNotifier = new QSocketNotifier(qintptr(m_pollFd), QSocketNotifier::Read, this);
    connect(m_connectionNotifier, &QSocketNotifier::activated, this, &InstanceGuard::serviceConnections);
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, &InstanceGuard::dropIdleConnections);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceGuard::acceptConnections);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kAcceptRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        m_notifier->setEnabled(true);
        acceptConnections();
    });
    return true;
}

void InstanceGuard::acceptConnections() {
    bool gaveOneUp = false;
    bool answered = false;
    // A client that connects and closes in a loop always has another connection waiting: only so many are
    // taken in one turn, and the notifier brings the loop back for the rest after the other work of the turn.
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            gaveOneUp = false;
        } else {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            // The kernel finds no descriptor before it looks for a connection: with none to spare, accept()
            // fails whether or not one waits.
            if (errno == EAGAIN || errno == EWOULDBLOCK || !connectionWaiting(m_listenFd)) {
                break;
            }
            // No descriptor (or memory) to spare for a waiting connection. The oldest connection gives its own
            // up for it, as it may be a real request; with none of ours to give, it stays queued and the
            // socket stays: the notifier, which would fire again at once, rests meanwhile.
            if (!gaveOneUp && !m_connections.empty()) {
                dropOldest();
                gaveOneUp = true;
                continue;
            }
            m_notifier->setEnabled(false);
            m_retry->start();
            break;
        }
        // The folder is private already; the peer check also keeps out anyone who got a descriptor to it.
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        QByteArray received;
        switch (readRequest(fd, received)) {
        case Reading::Waiting:
            keep(fd, std::move(received));
            break;
        case Reading::Answered:
            answered = true;
            break;
        case Reading::Done:
            break;
        }
    }
    // Last, as whatever answers the request may run an event loop of its own that comes back here.
    if (answered) {
        emit reopenRequested();
    }
}

void InstanceGuard::serviceConnections() {
    epoll_event events[kMaxConnections];
    const int ready = ::epoll_wait(m_pollFd, events, kMaxConnections, 0);
    bool answered = false;
    for (int i = 0; i < ready; ++i) {
        const int fd = events[i].data.fd;
        const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                        [fd](const Connection& connection) { return connection.fd == fd; });
        if (found == m_connections.end()) {
            continue;
        }
        const Reading reading = readRequest(fd, found->received);
        if (reading != Reading::Waiting) {
            m_connections.erase(found); // its descriptor is closed, and with it its place in the epoll
        }
        answered = answered || reading == Reading::Answered;
    }
    if (answered) {
        emit reopenRequested();
    }
}

void InstanceGuard::dropIdleConnections() {
    while (!m_connections.empty() && m_connections.front().idle.hasExpired()) {
        close(0);
    }
    if (!m_connections.empty()) {
        m_idle->start(int(m_connections.front().idle.remainingTime()));
    }
}

void InstanceGuard::keep(int fd, QByteArray received) {
    if (m_connections.size() >= std::size_t(kMaxConnections)) {
        dropOldest();
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    if (::epoll_ctl(m_pollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
        ::close(fd);
        return;
    }
    m_connections.push_back({fd, QDeadlineTimer(kIdleMs), std::move(received)});
    if (!m_idle->isActive()) {
        m_idle->start(kIdleMs);
    }
}

void InstanceGuard::dropOldest() {
    if (!m_connections.empty()) {
        close(0);
    }
}

void InstanceGuard::close(std::size_t index) {
    ::close(m_connections[index].fd);
    m_connections.erase(m_connections.begin() + std::ptrdiff_t(index));
}

InstanceGuard::Reading InstanceGuard::readRequest(int fd, QByteArray& received) {
    char buffer[kMaxRequest + 1];
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer - std::size_t(received.size()), MSG_DONTWAIT);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Reading::Waiting;
        }
        if (count <= 0) {
            ::close(fd);
            return Reading::Done;
        }
        received.append(buffer, count);
        const qsizetype end = received.indexOf('\n');
        if (end < 0) {
            if (received.size() > kMaxRequest) {
                ::close(fd);
                return Reading::Done;
            }
            continue;
        }
        const bool asked = received.left(end + 1) == kRequest;
        // The answer fits any socket buffer, and the peer reads it after the close as well.
        if (asked) {
            ::send(fd, kAnswer.constData(), std::size_t(kAnswer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        ::close(fd);
        return asked ? Reading::Answered : Reading::Done;
    }
}

} // namespace platform
