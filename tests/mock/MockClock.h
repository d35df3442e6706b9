#pragma once

#include "core/Clock.h"

#include <QDateTime>

#include <utility>

// A clock that stands still at the moment the test sets, and moves only when told to.
class MockClock : public Clock {
public:
    explicit MockClock(QDateTime now) : m_now(std::move(now)) {}

    // Installs a MockClock at `now` as the clock of the program and returns it (owned by Clock).
    static MockClock& install(const QDateTime& now) {
        auto clock = std::make_unique<MockClock>(now);
        MockClock& installedClock = *clock;
        Clock::setInstance(std::move(clock));
        return installedClock;
    }

    void setCurrentDateTime(const QDateTime& now) { m_now = now; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

protected:
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};
