#include "platform/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kRequest = QByteArrayLiteral("reopen\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kConnectWaitMs = 1000;
constexpr int kAnswerWaitMs = 2000;
constexpr int kLockWaitMs = 5000;
constexpr int kClientLifetimeMs = 5000; // a peer that says nothing is dropped after this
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

bool peerIsSameUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        length != sizeof peer) {
        return false;
    }
    return peer.uid == ::getuid();
}

} // namespace

InstanceGuard::InstanceGuard(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

InstanceGuard::~InstanceGuard() = default;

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

    // Two starts at the same moment would otherwise both find no server and both listen.
    QLockFile lock(folder + QStringLiteral("/instance.lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        return false;
    }
    switch (askToReopen(socketPath)) {
    case Answer::Reopening:
    case Answer::NoAnswer:
        return false;
    case Answer::NoServer:
        break;
    }

    // Whatever is left at the path belongs to an instance that ended without cleaning up.
    QLocalServer::removeServer(socketPath);
    auto* server = new QLocalServer(this);
    if (!server->listen(socketPath)) {
        qWarning("InstanceGuard: cannot listen on %s: %s", qPrintable(socketPath), qPrintable(server->errorString()));
        delete server;
        return true;
    }
    ::chmod(QFile::encodeName(socketPath).constData(), 0600);
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
    return true;
}

bool InstanceGuard::isListening() const {
    return m_server && m_server->isListening();
}

void InstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The folder is private already; the peer check also keeps out anyone who got a descriptor to it.
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(kClientLifetimeMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readRequest(socket);
    }
}

void InstanceGuard::readRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest) {
            socket->abort();
        }
        return;
    }
    if (socket->readLine(kMaxRequest + 1) != kRequest) {
        socket->abort();
        return;
    }
    socket->write(kAnswer);
    socket->disconnectFromServer();
    emit reopenRequested();
}

} // namespace platform
