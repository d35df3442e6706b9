#include "PrivateSystemBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>

namespace {

constexpr int kStartTimeoutMs = 20000;

} // namespace

PrivateSystemBus::PrivateSystemBus() {
    const QString socket = m_dir.filePath(QStringLiteral("system_bus_socket"));
    m_daemon.setStandardInputFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--address=unix:path=") + socket});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    while (!line.contains('\n') && clock.elapsed() < kStartTimeoutMs) {
        m_daemon.waitForReadyRead(100);
        line += m_daemon.readAllStandardOutput();
    }
    m_address = QString::fromUtf8(line).trimmed();
}

PrivateSystemBus::~PrivateSystemBus() {
    for (const QString& name : std::as_const(m_connections)) {
        QDBusConnection::disconnectFromBus(name);
    }
    for (auto it = m_processes.crbegin(); it != m_processes.crend(); ++it) {
        (*it)->kill();
        (*it)->waitForFinished(10000);
        delete *it;
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

QDBusConnection PrivateSystemBus::connection(const QString& name) {
    const QString full = QStringLiteral("private-system-%1-%2").arg(quintptr(this)).arg(name);
    if (!m_connections.contains(full)) {
        m_connections << full;
    }
    return QDBusConnection::connectToBus(m_address, full);
}

QProcess* PrivateSystemBus::start(const QString& program, const QStringList& arguments,
                                  const QList<QPair<QString, QString>>& environment) {
    auto* process = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    // A helper that looks for a session bus finds this one, rather than starting a bus that outlives it.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    for (const auto& [key, value] : environment) {
        env.insert(key, value);
    }
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setWorkingDirectory(m_dir.path());
    process->start(program, arguments);
    m_processes << process;
    return process->waitForStarted(kStartTimeoutMs) ? process : nullptr;
}

QProcess* PrivateSystemBus::startTemplate(const QString& templateName, const QString& busName) {
    // Debian's module lives with the system's own interpreter.
    QProcess* process = start(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                               QStringLiteral("--template"), templateName});
    return process != nullptr && waitForName(busName) ? process : nullptr;
}

bool PrivateSystemBus::waitForName(const QString& busName, int timeoutMs) {
    QDBusConnection bus = connection();
    return QTest::qWaitFor(
        [&] { return bus.interface() != nullptr && bus.interface()->isServiceRegistered(busName).value(); }, timeoutMs);
}

QDBusMessage PrivateSystemBus::call(const QString& service, const QString& path, const QString& interface,
                                    const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return connection().call(message, QDBus::Block, kStartTimeoutMs);
}
