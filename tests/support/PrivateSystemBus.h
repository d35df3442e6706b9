#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A private stand-in for the system bus: a dbus-daemon of the test's own, and the fake services the test
// starts on it (python3-dbusmock templates, fprintd). Every process is started here and ended by its pid
// when the object goes, the services before the bus.
class PrivateSystemBus {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    bool isUp() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString folder() const { return m_dir.path(); }
    // A connection of the test's own to the bus; each name gives a separate client.
    QDBusConnection connection(const QString& name = QStringLiteral("main"));

    // Starts `program` with the bus as its system bus, stdin from /dev/null. Null when it did not start.
    QProcess* start(const QString& program, const QStringList& arguments,
                    const QList<QPair<QString, QString>>& environment = {});
    // A python3-dbusmock template on the bus, once its name is there.
    QProcess* startTemplate(const QString& templateName, const QString& busName);
    bool waitForName(const QString& busName, int timeoutMs = 20000);

    // A method call on the bus, answered or failed.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
    QList<QProcess*> m_processes;
};
