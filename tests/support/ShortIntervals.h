#pragma once

#include "core/Intervals.h"

// The program's timed steps shortened for the life of the object, so that a test waits for what happens
// rather than for the program's pauses; the values in force before come back afterwards. The lock
// window's time-out keeps its length unless the test shortens it itself: a short one would end locks the
// test is still using.
class ShortIntervals {
public:
    explicit ShortIntervals(const Intervals& shortened = quick()) : m_saved(Intervals::current()) {
        Intervals::replace(shortened);
    }
    ~ShortIntervals() { Intervals::replace(m_saved); }
    ShortIntervals(const ShortIntervals&) = delete;
    ShortIntervals& operator=(const ShortIntervals&) = delete;

    static Intervals quick() {
        Intervals intervals;
        intervals.ticksPerSecond = 1000;
        intervals.settingsGateMs = 10;
        intervals.lookUpDelayMs = 20;
        // Growing past the time a start takes, so that restarts without a pause stand out.
        intervals.firstRestartDelayMs = 100;
        intervals.maxRestartDelayMs = 400;
        return intervals;
    }

private:
    Intervals m_saved;
};
