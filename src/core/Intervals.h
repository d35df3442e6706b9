#pragma once

// How long the program's timed steps last, in one place. These are the program's values: no setting,
// argument or environment variable reaches them, since the lock window's time-out is part of the
// protection. Only code linked into the tests replaces them, to spare the tests the real waits. Defined here
// alone, so that kestrix, which links no layer above the platform, has them too.
struct Intervals {
    // The unit of the short waits that let the desktop and other programs catch up: sixtieths of a second.
    int ticksPerSecond = 60;
    // From a way into the settings to the password sheet or the fingerprint request.
    int settingsGateMs = 500;
    // The lock window's time-out, when the user chose it.
    int lockAutoCloseMs = 5000;

    // kestrix: after a launch whose process does not run the main program yet, the pause before it looks
    // again.
    int lookUpDelayMs = 200;
    // kestrix: a main program that ends soon after it started is started again only after a pause that
    // doubles each time, from the first to the longest, so one that cannot stay up is not restarted in a
    // tight loop. An instance that stayed up stableUptimeMs is started again at once, and the pauses begin
    // anew.
    int firstRestartDelayMs = 500;
    int maxRestartDelayMs = 60000;
    int stableUptimeMs = 30000;

    // The values in force.
    static const Intervals& current() { return inForce(); }
    // Puts `intervals` in force; for the tests alone.
    static void replace(const Intervals& intervals) { inForce() = intervals; }

private:
    static Intervals& inForce();
};

inline Intervals& Intervals::inForce() {
    // Constant-initialised: the program's values hold before any other code runs.
    static constinit Intervals values;
    return values;
}
