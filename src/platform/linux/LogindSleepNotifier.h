#pragma once

#include "platform/SleepNotifier.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

namespace platform {

// systemd-logind's announcement of a sleep. While events are on, a "delay" sleep inhibitor is held, so
// that logind waits for the handler of sleepDemand (up to its InhibitDelayMaxSec) before the machine
// sleeps; it is given back once the handler has run and taken again after waking.
class LogindSleepNotifier : public SleepNotifier {
    Q_OBJECT

public:
    // `bus` is the system bus, or in tests a private one that stands in for it.
    explicit LogindSleepNotifier(const QDBusConnection& bus);
    ~LogindSleepNotifier() override;

    // False when logind cannot be reached.
    bool isValid() const override { return m_valid; }
    void setCallEvents(bool on) override;
    int sleepDelayMs() const override { return m_delayMs; }

    bool holdsInhibitor() const { return m_inhibitor.isValid(); }

private slots:
    void onPrepareForSleep(bool start);

private:
    void takeInhibitor();
    void releaseInhibitor();
    int readSleepDelay() const;

    QDBusConnection m_bus;
    bool m_valid = false;
    bool m_callEvents = false;
    int m_delayMs = kDefaultSleepDelayMs;
    QDBusUnixFileDescriptor m_inhibitor;
};

} // namespace platform
