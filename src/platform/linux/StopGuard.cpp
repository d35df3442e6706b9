#include "StopGuard.h"

#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/ProcStat.h"
#include "platform/linux/TraceHold.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// An X11 or Wayland program needs tens of milliseconds from its continue to its first window.
constexpr auto kInterval = 2ms;
// Each guarded process adds this much to the interval, so that a large family costs no more.
constexpr auto kPerProcess = 50us;
// A family is this deep at most: what a refused process started, and theirs.
constexpr int kFamilyDepth = 8;

// The state letter of an open /proc/PID/stat; 0 when the process has gone.
char stateOf(int stat) {
    char text[512];
    const ssize_t length = ::pread(stat, text, sizeof text - 1, 0);
    if (length <= 0) {
        return 0;
    }
    return ProcStat(std::string_view(text, static_cast<size_t>(length))).state();
}

// The v2 line ("0::/path") of an open /proc/PID/cgroup, without its prefix; empty when it cannot be read.
std::string cgroupIn(int file) {
    char text[4096];
    const ssize_t length = ::pread(file, text, sizeof text - 1, 0);
    if (length <= 0) {
        return {};
    }
    const std::string_view lines(text, static_cast<size_t>(length));
    const size_t start = lines.find("0::");
    if (start == std::string_view::npos || (start != 0 && lines[start - 1] != '\n')) {
        return {};
    }
    const size_t end = lines.find('\n', start);
    return std::string(lines.substr(start + 3, end == std::string_view::npos ? end : end - start - 3));
}

// How many times the process was put on a processor, from an open /proc/PID/schedstat (its third figure); nullopt
// when it cannot be read. Its run time would not do: a process seen stopped may still be leaving its processor, and
// its run time grows for a moment after.
std::optional<unsigned long long> timesScheduledOf(int schedstat) {
    char text[128];
    const ssize_t length = schedstat >= 0 ? ::pread(schedstat, text, sizeof text - 1, 0) : -1;
    if (length <= 0) {
        return std::nullopt;
    }
    text[length] = '\0';
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    unsigned long long scheduled = 0;
    if (std::sscanf(text, "%llu %llu %llu", &ran, &waited, &scheduled) != 3) {
        return std::nullopt;
    }
    return scheduled;
}

// Whether a stop signal sent to the process waits to be taken: a continue would have discarded it.
bool stopPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const unsigned long long stop = 1ULL << (SIGSTOP - 1);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 7, "ShdPnd:") == 0 || line.compare(0, 7, "SigPnd:") == 0) {
            if (std::strtoull(line.c_str() + 7, nullptr, 16) & stop) {
                return true;
            }
        }
    }
    return false;
}

UniqueFd openProc(pid_t pid, const char* file) {
    return UniqueFd(::open(("/proc/" + std::to_string(pid) + '/' + file).c_str(), O_RDONLY | O_CLOEXEC));
}

// Kills what the process started, and theirs, before it: none of them is left without its parent meanwhile.
void killDescendants(const ProcReader& proc, pid_t pid, int depth = 0) {
    if (depth >= kFamilyDepth) {
        return;
    }
    for (const pid_t child : proc.children(pid)) {
        // A child is stopped first, so that it starts nothing more while its own are killed.
        ::kill(child, SIGSTOP);
        killDescendants(proc, child, depth + 1);
        ::kill(child, SIGKILL);
    }
}

} // namespace

StopGuard& StopGuard::instance() {
    static StopGuard guard;
    return guard;
}

StopGuard::StopGuard() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopGuard::~StopGuard() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::chrono::microseconds StopGuard::interval(size_t guarded) {
    return kInterval + kPerProcess * static_cast<long>(guarded);
}

void StopGuard::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
}

bool StopGuard::guard(pid_t pid, int pidfd) {
    UniqueFd own(::fcntl(pidfd, F_DUPFD_CLOEXEC, 0));
    UniqueFd stat = openProc(pid, "stat");
    if (!own || !stat || !m_wake) {
        return false;
    }
    const std::lock_guard lock(m_mutex);
    m_guarded.insert_or_assign(pid,
                               Guarded{std::move(own), std::move(stat), openProc(pid, "schedstat"), 0, std::nullopt});
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
    }
    wake();
    return true;
}

bool StopGuard::guardFrozen(const std::string& group, const std::vector<std::pair<pid_t, int>>& members) {
    if (members.empty() || !m_wake) {
        return false;
    }
    const std::string folder = FreezeCgroup::mountPoint() + group;
    FrozenHold hold{group,
                    UniqueFd(::open((folder + "/cgroup.events").c_str(), O_RDONLY | O_CLOEXEC)),
                    UniqueFd(::open((folder + "/cgroup.freeze").c_str(), O_RDONLY | O_CLOEXEC)),
                    {}};
    if (!hold.events || !hold.freeze) {
        return false;
    }
    for (const auto& [pid, pidfd] : members) {
        Member member{pid, UniqueFd(::fcntl(pidfd, F_DUPFD_CLOEXEC, 0)), openProc(pid, "cgroup")};
        if (!member.pidfd || !member.cgroup) {
            return false;
        }
        hold.members.push_back(std::move(member));
    }
    const std::lock_guard lock(m_mutex);
    m_frozen.insert_or_assign(members.front().first, std::move(hold));
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
    }
    wake();
    return true;
}

void StopGuard::release(pid_t pid) {
    const std::lock_guard lock(m_mutex);
    m_guarded.erase(pid);
    m_frozen.erase(pid);
}

bool StopGuard::guards(pid_t pid) {
    const std::lock_guard lock(m_mutex);
    return m_guarded.count(pid) != 0;
}

void StopGuard::run() {
    ::prctl(PR_SET_NAME, "StopGuard");
    std::vector<pollfd> watched;
    std::vector<pid_t> looked;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        watched.assign(1, pollfd{m_wake.get(), POLLIN, 0});
        for (const auto& [pid, hold] : m_frozen) {
            watched.push_back(pollfd{hold.events.get(), POLLPRI, 0});
        }
        const size_t count = m_guarded.size() + m_frozen.size();
        const int timeout =
            count == 0 ? -1 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(interval(count)).count());
        lock.unlock();
        ::poll(watched.data(), watched.size(), timeout);
        uint64_t drained = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wake.get(), &drained, sizeof drained);
        lock.lock();

        // A check may add what a process started: the pids are taken first, so that no iterator is kept over it.
        looked.clear();
        for (const auto& [pid, guarded] : m_guarded) {
            looked.push_back(pid);
        }
        for (const pid_t pid : looked) {
            const auto it = m_guarded.find(pid);
            if (it != m_guarded.end() && !check(pid, it->second)) {
                m_guarded.erase(pid);
            }
        }
        std::vector<FrozenHold> broken;
        for (auto it = m_frozen.begin(); it != m_frozen.end();) {
            const Frozen frozen = look(it->second);
            if (frozen == Frozen::Held) {
                ++it;
                continue;
            }
            if (frozen == Frozen::Broken) {
                broken.push_back(std::move(it->second));
            }
            it = m_frozen.erase(it);
        }
        // Refused without the lock: ending a cgroup's processes may take a moment, and the next hold waits
        // for nothing meanwhile. (A member being killed thaws its group as it dies, which reads as a thaw:
        // killing it again changes nothing.)
        if (!broken.empty()) {
            lock.unlock();
            for (const FrozenHold& hold : broken) {
                refuse(hold);
            }
            lock.lock();
        }
    }
}

// False once the process no longer needs guarding: it ended, or it was refused.
bool StopGuard::check(pid_t pid, Guarded& guarded) {
    const char state = stateOf(guarded.stat.get());
    if (state == 0 || state == 'Z' || state == 'X' || pidfd::hasEnded(guarded.pidfd.get())) {
        return false;
    }
    if (state == 'T') {
        // Continued and stopped again between two looks: only its being scheduled again shows it. The kernel's continue
        // of an orphaned group leaves it running; stopped again by someone else, it is being fought for, and refused.
        const std::optional<unsigned long long> scheduled = timesScheduledOf(guarded.schedstat.get());
        if (scheduled && guarded.scheduled && *scheduled > *guarded.scheduled) {
            refuse(pid, guarded.pidfd.get());
            return false;
        }
        guarded.scheduled = scheduled;
        return true;
    }
    // Traced ('t', or running again under a tracer): a tracer swallows every stop sent to it.
    if (state == 't' || TraceHold::tracerOf(pid) != 0) {
        refuse(pid, guarded.pidfd.get());
        return false;
    }
    // A stop sent to it takes effect only once it is scheduled, which on a busy machine can take a while; it may
    // also have been taken since the state was read.
    if (stopPending(pid) || stateOf(guarded.stat.get()) == 'T') {
        return true;
    }
    if (!continuedOnce(pid, guarded)) {
        return false;
    }
    pidfd::sendSignal(guarded.pidfd.get(), SIGSTOP);
    // It runs until the stop lands: its scheduling is counted from the next look that finds it stopped.
    guarded.scheduled.reset();
    return true;
}

// Counts a continue; false when that was one too many and the process was refused. What it started while it ran
// is held with it.
bool StopGuard::continuedOnce(pid_t pid, Guarded& guarded) {
    if (++guarded.continues > kContinuesTaken) {
        refuse(pid, guarded.pidfd.get());
        return false;
    }
    holdChildren(pid);
    return true;
}

// This thread already holds the lock.
void StopGuard::holdChildren(pid_t pid) {
    const ProcReader proc;
    for (const pid_t child : proc.children(pid)) {
        if (m_guarded.count(child) != 0) {
            continue;
        }
        UniqueFd fd(pidfd::open(child));
        UniqueFd stat = openProc(child, "stat");
        if (!fd || !stat) {
            ::kill(child, SIGKILL);
            continue;
        }
        pidfd::sendSignal(fd.get(), SIGSTOP);
        m_guarded.insert_or_assign(
            child, Guarded{std::move(fd), std::move(stat), openProc(child, "schedstat"), 0, std::nullopt});
    }
}

StopGuard::Frozen StopGuard::look(const FrozenHold& hold) const {
    const bool ended = std::all_of(hold.members.begin(), hold.members.end(),
                                   [](const Member& member) { return pidfd::hasEnded(member.pidfd.get()); });
    if (ended) {
        return Frozen::Ended;
    }
    // What is asked of the group, not what it reports: a process joining it, continued in it or dying in it
    // is not frozen for a moment, while a thaw stays.
    char freeze[8];
    if (::pread(hold.freeze.get(), freeze, sizeof freeze, 0) <= 0 || freeze[0] != '1') {
        return Frozen::Broken; // thawed, or the group is gone
    }
    for (const Member& member : hold.members) {
        const std::string group = cgroupIn(member.cgroup.get());
        // Moved out, where nothing freezes it; a member that has ended reads as no group.
        if (!group.empty() && group != hold.group) {
            return Frozen::Broken;
        }
    }
    return Frozen::Held;
}

void StopGuard::refuse(pid_t pid, int pidfd) {
    pidfd::sendSignal(pidfd, SIGSTOP);
    killDescendants(ProcReader(), pid);
    pidfd::sendSignal(pidfd, SIGKILL);
}

void StopGuard::refuse(const FrozenHold& hold) {
    const ProcReader proc;
    for (const Member& member : hold.members) {
        pidfd::sendSignal(member.pidfd.get(), SIGSTOP);
        killDescendants(proc, member.pid);
        pidfd::sendSignal(member.pidfd.get(), SIGKILL);
    }
    FreezeCgroup::kill(hold.group);
}

} // namespace platform
