#include "platform/linux/LogindSleepNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <utility>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

constexpr int kCallTimeoutMs = 2000;

} // namespace

LogindSleepNotifier::LogindSleepNotifier(const QDBusConnection& bus) : m_bus(bus) {
    if (!m_bus.isConnected() || m_bus.interface() == nullptr ||
        !m_bus.interface()->isServiceRegistered(kService).value()) {
        return;
    }
    // Only logind itself may announce a sleep: Qt drops the signal from any other sender.
    m_valid = m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                            SLOT(onPrepareForSleep(bool)));
    m_delayMs = readSleepDelay();
}

LogindSleepNotifier::~LogindSleepNotifier() {
    if (m_valid) {
        m_bus.disconnect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                         SLOT(onPrepareForSleep(bool)));
    }
}

void LogindSleepNotifier::setCallEvents(bool on) {
    m_callEvents = on && m_valid;
    if (m_callEvents) {
        takeInhibitor();
    } else {
        releaseInhibitor();
    }
}

void LogindSleepNotifier::onPrepareForSleep(bool start) {
    if (!m_callEvents) {
        return;
    }
    if (!start) {
        takeInhibitor(); // awake again: the next sleep waits for us too
        return;
    }
    // The handler runs the event loop; a wake-up handled meanwhile takes a new inhibitor, which stays.
    QDBusUnixFileDescriptor held = std::exchange(m_inhibitor, QDBusUnixFileDescriptor());
    emit sleepDemand();
    held = QDBusUnixFileDescriptor(); // closing the last copy lets the machine sleep
}

void LogindSleepNotifier::takeInhibitor() {
    if (m_inhibitor.isValid()) {
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    message.setArguments({QStringLiteral("sleep"), QStringLiteral("Sentrel"),
                          QStringLiteral("Quitting protected applications"), QStringLiteral("delay")});
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_inhibitor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    }
}

void LogindSleepNotifier::releaseInhibitor() {
    m_inhibitor = QDBusUnixFileDescriptor();
}

int LogindSleepNotifier::readSleepDelay() const {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({kManager, QStringLiteral("InhibitDelayMaxUSec")});
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return kDefaultSleepDelayMs;
    }
    const qulonglong usec = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toULongLong();
    return usec > 0 ? int(qMin<qulonglong>(usec / 1000, 60 * 60 * 1000)) : kDefaultSleepDelayMs;
}

} // namespace platform
