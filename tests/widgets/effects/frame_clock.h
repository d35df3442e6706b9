#pragma once

#include "mock/MockClock.h"
#include "widgets/effects/AnimationCoordinator.h"
#include "platform/Services.h"

#include <QDateTime>

// A stopped clock for the animation kit, installed for the life of the object; each tick is given at a
// chosen moment after its start, so a test sees every frame.
class FrameClock {
public:
    FrameClock() : m_clock(MockClock::install(m_start)) {}
    ~FrameClock() { platform::Services::reset(); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // One tick of the coordinator, `ms` milliseconds after the start.
    void tickAt(AnimationKit::Coordinator& coordinator, qint64 ms) {
        m_clock.setCurrentDateTime(m_start.addMSecs(ms));
        coordinator.Animator_Action();
    }

    QDateTime start() const { return m_start; }

private:
    QDateTime m_start{QDate(2026, 5, 1), QTime(12, 0)};
    MockClock& m_clock;
};
