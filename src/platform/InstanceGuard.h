#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;
class QTimer;

namespace platform {

// Keeps one running instance per user: the first start holds a lock for its whole life and listens on a
// private local socket; a later start finds the lock taken, asks the running instance to re-open its window
// and leaves, whether or not it got an answer.
//
// The socket is open to anything running as the user, so it holds up under abuse: a connection that says
// nothing is dropped after a short time, only a few connections are kept open at once (the oldest goes), and
// a connection that cannot be taken for want of descriptors is taken later, never by closing the socket. A
// flood of connections costs no more than a few descriptors: each turn of the event loop takes only a few, and
// one that is dropped is closed at once, so the rest of the program is served meanwhile.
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
    // A connection that has not yet said what it wants.
    struct Connection {
        int fd;
        QDeadlineTimer idle; // dropped when this runs out
        QByteArray received;
    };
    enum class Reading { Waiting, Done, Answered };

    bool listen(const QString& socketPath);
    void acceptConnections();
    void serviceConnections();
    void dropIdleConnections();
    void keep(int fd, QByteArray received);
    void dropOldest();
    void close(std::size_t index);
    // Reads what a connection sent; Done and Answered mean its descriptor has been closed.
    static Reading readRequest(int fd, QByteArray& received);

    QString m_name;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_pollFd = -1; // epoll of the kept connections
    QString m_socketPath;
    QSocketNotifier* m_notifier = nullptr;
    QSocketNotifier* m_connectionNotifier = nullptr;
    QTimer* m_retry = nullptr;
    QTimer* m_idle = nullptr;
    std::vector<Connection> m_connections; // oldest first
};

} // namespace platform
