#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Keeps one running instance per user: the first start listens on a private local socket; a later start
// asks it to re-open its window and then leaves.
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
    void acceptConnections();
    void readRequest(QLocalSocket* socket);

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace platform
