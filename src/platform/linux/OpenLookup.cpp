#include "OpenLookup.h"

#include <algorithm>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

OpenLookup::OpenLookup(Actions actions) : m_actions(std::move(actions)) {
    // The looks run between an exec and its hold: they allocate nothing.
    m_fresh.reserve(kMaxNewPids);
    m_recent.reserve(kMaxRecent + kMaxNewPids);
}

bool OpenLookup::open() {
    m_timer.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    return static_cast<bool>(m_timer);
}

void OpenLookup::close() {
    m_timer.reset();
    m_step = -1;
    m_recent.clear();
}

void OpenLookup::noteCpus() {
    if (::sched_getaffinity(0, sizeof m_cpus, &m_cpus) != 0) {
        CPU_ZERO(&m_cpus);
    }
}

// The spin runs on another CPU than the one the IN_OPEN woke the watcher on, which is where the exec runs:
// spinning there keeps the exec from completing, and yielding hands it a whole time slice, time enough to
// reach its main().
void OpenLookup::begin() {
    m_start = m_actions.now();
    m_found = false;
    m_actions.look();
    if (!m_found && m_start >= m_spinAllowedFrom) {
        const bool elsewhere = spinElsewhere(true);
        while (!m_found && m_actions.now() - m_start < kSpin) {
            if (!elsewhere) {
                ::sched_yield(); // a single CPU: the exec can only complete while this thread waits
            }
            m_actions.look();
        }
        if (elsewhere) {
            spinElsewhere(false);
        }
        const auto now = m_actions.now();
        if (m_found) {
            m_fruitlessSpins = 0;
        } else {
            m_fruitlessSpins = now - m_lastFruitlessSpin < kFruitlessSpinPause ? m_fruitlessSpins + 1 : 1;
            m_lastFruitlessSpin = now;
            if (m_fruitlessSpins >= kFruitlessSpinsBeforePause) {
                m_spinAllowedFrom = now + kFruitlessSpinPause;
            }
        }
    }
    // The steps the spin has covered are skipped.
    const auto elapsed = m_actions.now() - m_start;
    m_step = 0;
    while (m_step + 1 < static_cast<int>(kSteps.size()) && kSteps[static_cast<std::size_t>(m_step)] <= elapsed) {
        ++m_step;
    }
    arm(kSteps[static_cast<std::size_t>(m_step)]);
}

void OpenLookup::expired() {
    uint64_t count = 0;
    while (::read(m_timer.get(), &count, sizeof count) > 0) {
    }
    if (m_step < 0) {
        return;
    }
    ++m_step;
    if (m_step < static_cast<int>(kSteps.size())) {
        m_actions.look();
        arm(kSteps[static_cast<std::size_t>(m_step)]);
        return;
    }
    // Nothing new ran the file: a read, or an exec by an older process, which only a look at every
    // process finds.
    if (!m_found) {
        m_actions.lookAtEveryProcess();
    }
    m_step = -1;
    m_recent.clear();
}

pid_t OpenLookup::takeHandedOut(pid_t last, pid_t maxPid) {
    m_fresh.clear();
    for (pid_t pid = last; pid != m_lastPid && static_cast<int>(m_fresh.size()) < kMaxNewPids;
         pid = pid > 1 ? pid - 1 : maxPid - 1) {
        m_fresh.push_back(pid);
    }
    const pid_t from = m_lastPid;
    m_lastPid = last;
    for (auto it = m_fresh.rbegin(); it != m_fresh.rend(); ++it) {
        if (std::find(m_recent.begin(), m_recent.end(), *it) == m_recent.end()) {
            m_recent.push_back(*it);
        }
    }
    if (m_recent.size() > kMaxRecent) {
        m_recent.erase(m_recent.begin(), m_recent.end() - kMaxRecent);
    }
    return from;
}

// Moves this thread off the CPU it runs on, or back to every CPU it may use; false when there is no other.
bool OpenLookup::spinElsewhere(bool away) {
    cpu_set_t cpus = m_cpus;
    if (away) {
        const int here = ::sched_getcpu();
        if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &cpus) || CPU_COUNT(&cpus) < 2) {
            return false;
        }
        CPU_CLR(here, &cpus);
    }
    return ::sched_setaffinity(0, sizeof cpus, &cpus) == 0;
}

void OpenLookup::arm(std::chrono::microseconds delay) {
    m_due = m_start + delay;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(m_due.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(sinceEpoch % 1000000000);
    // steady_clock is CLOCK_MONOTONIC on Linux.
    ::timerfd_settime(m_timer.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

} // namespace platform
