#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace platform {

// Keeps one running instance per user: the first start holds a lock for its whole life and listens on a
// private local socket; a later start finds the lock taken, asks the running instance to re-open its window
// and leaves, whether or not it got an answer.
//
// The socket is open to anything running as the user, so it holds up under abuse: a connection that says
// nothing is dropped after a short time, only a few connections are kept open at once (the oldest goes), and
// a connection that cannot be taken for want of descriptors is taken later, never by closing the socket.
class InstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // True: we are the running instance (listening, unless no safe place for the socket could be found).
    // False: another instance is running and has been asked to re-open, or did not answer the request.
    bool claim();

    // True once claim() has made this instance listen for requests.
    bool isListening() const;

signals:
    // Another start asked the running instance to re-open.
    void reopenRequested();

private:
    bool listen(const QString& socketPath);
    void acceptConnections();
    void take(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket);

    QString m_name;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QString m_socketPath;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    QList<QLocalSocket*> m_connections; // oldest first
};

} // namespace platform
