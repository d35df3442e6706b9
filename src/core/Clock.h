#pragma once

#include <QDateTime>

#include <memory>

// The one source of the current date and time. Schedules and log stamps read it here, so that tests can
// put a MockClock in its place and run at any moment without waiting.
class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time.
    static QDateTime currentDateTime();

    // Installs the clock every later call reads, in the registry of platform/Services.h: its reset() brings
    // back the system clock.
    static void setInstance(std::unique_ptr<Clock> clock);

protected:
    virtual QDateTime now() const;
};
