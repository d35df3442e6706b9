#pragma once

#include "platform/linux/UniqueFd.h"

#include <sched.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// The look-up that follows an IN_OPEN of a watched executable. An exec opens its file, so the process that
// opened it is one of the newest, but its exec may not have replaced the program yet: the pids handed out since
// are looked at again and again for a short bounded time. This class decides when to look and which pids are
// new; the watcher that owns it looks at them and holds what it finds.
//
// The exec usually replaces the program within a fraction of a millisecond of opening it, but on a busy or
// virtual machine it can take a few; the look is repeated without sleeping for that long (the spin), since a
// sleeping thread takes about as long again to wake up. After that the pids are looked at again at the steps
// below after the event; when none of them ran the file, the last step looks at every process, for an exec by
// a process older than the look-up.
class OpenLookup {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr auto kSpin = std::chrono::milliseconds(8);
    using Micros = std::chrono::microseconds;
    static constexpr std::array kSteps = {Micros(50),    Micros(100),   Micros(200),  Micros(400),
                                          Micros(800),   Micros(1600),  Micros(3200), Micros(6400),
                                          Micros(12800), Micros(25600), Micros(51200)};
    // A program that keeps opening a watched file without executing it (reading itself, an indexer) must not
    // keep the watcher spinning: after this many spins that found nothing, each within the pause of the one
    // before, the spin waits out the pause. A single stray open (an icon look-up) costs the next launch nothing.
    static constexpr int kFruitlessSpinsBeforePause = 3;
    static constexpr auto kFruitlessSpinPause = std::chrono::seconds(1);
    // Pids handed out since the last look that one look takes in at most (newest first); older ones are left
    // to the last step and to the sweep.
    static constexpr int kMaxNewPids = 256;
    // The pids a look-up keeps looking at, the newest.
    static constexpr std::size_t kMaxRecent = 512;

    struct Actions {
        // Looks at the pids handed out since the look-up began: takes them with takeHandedOut(), then goes
        // through recent(). Calls noteLaunch() when it holds a launch.
        std::function<void()> look;
        // The last step when no launch was held since the look-up began.
        std::function<void()> lookAtEveryProcess;
        // CLOCK_MONOTONIC, which the timer runs on; a test gives a clock of its own.
        std::function<Clock::time_point()> now{[] {
            return Clock::now();
        }};
    };

    explicit OpenLookup(Actions actions);
    OpenLookup(const OpenLookup&) = delete;
    OpenLookup& operator=(const OpenLookup&) = delete;

    // The timer that wakes the owner's poll for the next step; open() fails when it cannot be made.
    bool open();
    // Ends a look-up under way and closes the timer.
    void close();
    int timerFd() const { return m_timer.get(); }

    // Notes the CPUs the calling thread may use: the spin moves to one of them other than its own. Called on
    // the thread the look-ups run on; without it the spin stays where it is and yields.
    void noteCpus();
    // A watched file was opened: looks at once, spins while that may catch the exec, and sets the timer for
    // the first step not yet passed. A look-up under way starts again from here.
    void begin();
    // The timer expired: takes the next step, or ends the look-up after the last.
    void expired();
    // A launch was held: the look-up stops spinning and needs no look at every process.
    void noteLaunch() { m_found = true; }

    bool isRunning() const { return m_step >= 0; }
    // When the next step is due, while running.
    Clock::time_point due() const { return m_due; }

    // Pids up to `last` were handed out before: the next look takes those after it.
    void startAfter(pid_t last) { m_lastPid = last; }
    // Adds the pids handed out after the last one taken up to `last` to recent(), at most kMaxNewPids of the
    // newest; pids run from 1 to `maxPid` - 1 and then wrap. Returns the last pid taken before, so that the
    // range (returned, `last`] is what was handed out anew.
    pid_t takeHandedOut(pid_t last, pid_t maxPid);
    // The pids handed out since the look-up began, oldest first; emptied when it ends.
    const std::vector<pid_t>& recent() const { return m_recent; }

private:
    bool spinElsewhere(bool away);
    void arm(std::chrono::microseconds delay);

    Actions m_actions;
    UniqueFd m_timer;
    cpu_set_t m_cpus{};
    // The step reached (-1: none running), whether a launch was held, when the look-up began and when its
    // next step is due.
    int m_step = -1;
    bool m_found = false;
    Clock::time_point m_start;
    Clock::time_point m_due;
    // When it may spin again, and the fruitless spins that led up to a pause.
    Clock::time_point m_spinAllowedFrom;
    Clock::time_point m_lastFruitlessSpin;
    int m_fruitlessSpins = 0;
    std::vector<pid_t> m_recent;
    std::vector<pid_t> m_fresh; // kept to spare an allocation per look
    pid_t m_lastPid = 0;
};

} // namespace platform
