#include "PidFd.h"

#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/HeldLaunchRecord.h"
#include "platform/linux/ProcStat.h"
#include "platform/linux/StopGuard.h"
#include "platform/linux/TraceHold.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace pidfd {

int open(pid_t pid) {
    if (pid <= 1) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool sendSignal(int fd, int signal) {
    return fd >= 0 && ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
}

bool hasEnded(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

int signalNumber(ProcessControl::Signal signal) {
    switch (signal) {
    case ProcessControl::Signal::Stop:
        return SIGSTOP;
    case ProcessControl::Signal::Continue:
        return SIGCONT;
    case ProcessControl::Signal::Terminate:
        return SIGTERM;
    case ProcessControl::Signal::Kill:
        return SIGKILL;
    }
    return 0;
}

pid_t pidOf(int fd) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);) {
        if (line.compare(0, 4, "Pid:") == 0) {
            const long pid = std::atol(line.c_str() + 4);
            return pid > 0 ? static_cast<pid_t>(pid) : 0;
        }
    }
    return 0;
}

} // namespace pidfd

bool isHeld(qint64 pid) {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC));
    char text[512];
    const ssize_t length = file ? ::read(file.get(), text, sizeof text) : -1;
    const ProcStat stat(std::string_view(text, static_cast<size_t>(std::max<ssize_t>(length, 0))));
    if (!stat.isValid()) {
        return false;
    }
    return stat.state() == 't' || isHeld(pid, stat.state());
}

bool isHeld(qint64 pid, char state) {
    return state == 'T' || FreezeCgroup::holds(static_cast<pid_t>(pid));
}

PidFdProcess::PidFdProcess(pid_t pid, UniqueFd fd, std::vector<UniqueFd> family, std::shared_ptr<TraceHold> tracer)
    : m_pid(pid), m_fd(std::move(fd)), m_family(std::move(family)), m_tracer(std::move(tracer)) {}

PidFdProcess::~PidFdProcess() {
    // A held launch killed by someone else leaves its hold cgroup empty.
    if (!m_group.empty() && hasEnded()) {
        FreezeCgroup::remove(m_group);
    }
}

bool PidFdProcess::send(ProcessControl::Signal signal) {
    const int number = pidfd::signalNumber(signal);
    if (number == 0 || m_pid == ::getpid()) {
        return false;
    }
    switch (signal) {
    case ProcessControl::Signal::Stop:
        // Stopping a frozen or traced process again would expose its process group to the hang-up once more.
        if (traced(m_pid) || FreezeCgroup::holds(m_pid) || StopGuard::instance().guards(m_pid)) {
            return !hasEnded();
        }
        break;
    case ProcessControl::Signal::Continue:
        return continueHeld();
    case ProcessControl::Signal::Kill:
        return killHeld();
    case ProcessControl::Signal::Terminate:
        break;
    }
    const bool delivered = pidfd::sendSignal(m_fd.get(), number);
    for (const UniqueFd& fd : m_family) {
        pidfd::sendSignal(fd.get(), number);
    }
    if (delivered && signal == ProcessControl::Signal::Stop && !keepHeld()) {
        killHeld();
        return false;
    }
    return delivered;
}

bool PidFdProcess::traced(pid_t pid) const {
    return m_tracer && m_tracer->holds(pid);
}

// The held members that no tracer holds, with their pidfds: those are stopped and need another hold.
std::vector<std::pair<pid_t, int>> PidFdProcess::stoppedMembers() const {
    std::vector<std::pair<pid_t, int>> members;
    if (!traced(m_pid)) {
        members.emplace_back(m_pid, m_fd.get());
    }
    for (const UniqueFd& fd : m_family) {
        if (const pid_t pid = pidfd::pidOf(fd.get()); pid > 0 && !traced(pid)) {
            members.emplace_back(pid, fd.get());
        }
    }
    return members;
}

bool PidFdProcess::keepHeld() {
    const std::vector<std::pair<pid_t, int>> members = stoppedMembers();
    if (members.empty()) {
        return true;
    }
    std::vector<pid_t> pids;
    for (const auto& [pid, fd] : members) {
        pids.push_back(pid);
    }
    if (FreezeCgroup::freeze(pids)) {
        m_group = FreezeCgroup::groupOf(pids.front());
    }
    bool guarded = true;
    std::vector<std::pair<pid_t, int>> frozen;
    for (const auto& [pid, fd] : members) {
        if (!m_group.empty() && FreezeCgroup::holds(pid)) {
            frozen.emplace_back(pid, fd);
        } else {
            guarded = StopGuard::instance().guard(pid, fd) && guarded;
        }
    }
    if (frozen.empty()) {
        return guarded;
    }
    if (!StopGuard::instance().guardFrozen(m_group, frozen)) {
        return false; // left stopped as well as frozen, and refused by the caller
    }
    // Frozen, they need not stay stopped; and a process group with no stopped process gets no hang-up when
    // it is orphaned.
    for (const auto& [pid, fd] : frozen) {
        pidfd::sendSignal(fd, SIGCONT);
    }
    return guarded;
}

void PidFdProcess::releaseGuards() {
    for (const auto& [pid, fd] : stoppedMembers()) {
        StopGuard::instance().release(pid);
    }
}

// The hold cgroup the launch is frozen in: its own, or one an earlier run of the program left it in.
std::string PidFdProcess::holdGroup() const {
    return m_group.empty() ? FreezeCgroup::groupOf(m_pid) : m_group;
}

std::vector<pid_t> PidFdProcess::members() const {
    std::vector<pid_t> pids{m_pid};
    for (const UniqueFd& fd : m_family) {
        if (const pid_t pid = pidfd::pidOf(fd.get()); pid > 0) {
            pids.push_back(pid);
        }
    }
    return pids;
}

bool PidFdProcess::continueHeld() {
    releaseGuards();
    HeldLaunchRecord::instance().settle(m_pid);
    if (const std::string group = holdGroup(); !group.empty()) {
        FreezeCgroup::release(group);
        m_group.clear();
    }
    if (m_tracer) {
        m_tracer->letGo(m_pid);
    }
    // Also undoes a stop from before it was traced (a hold an earlier run of the program left).
    const bool delivered = pidfd::sendSignal(m_fd.get(), SIGCONT);
    for (const UniqueFd& fd : m_family) {
        pidfd::sendSignal(fd.get(), SIGCONT);
    }
    if (delivered) {
        *m_letRun = true;
    }
    return delivered;
}

// A refused launch loses its children first, so none of them is left without its parent meanwhile.
bool PidFdProcess::killHeld() {
    releaseGuards();
    HeldLaunchRecord::instance().settle(m_pid);
    const std::string group = holdGroup();
    if (m_tracer) {
        m_tracer->kill(m_pid); // with what it started while it was traced
    }
    for (const UniqueFd& fd : m_family) {
        pidfd::sendSignal(fd.get(), SIGKILL);
    }
    const bool delivered = pidfd::sendSignal(m_fd.get(), SIGKILL);
    if (!group.empty()) {
        FreezeCgroup::kill(group);
    }
    return delivered;
}

bool PidFdProcess::hasEnded() const {
    return !m_fd || pidfd::hasEnded(m_fd.get());
}

} // namespace platform
