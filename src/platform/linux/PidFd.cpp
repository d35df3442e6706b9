#include "PidFd.h"

#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/StopGuard.h"

#include <csignal>
#include <fstream>
#include <string>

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
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) {
        return false;
    }
    return isHeld(pid, line[close + 2]);
}

bool isHeld(qint64 pid, char state) {
    return state == 'T' || FreezeCgroup::holds(static_cast<pid_t>(pid));
}

PidFdProcess::PidFdProcess(pid_t pid, UniqueFd fd, std::vector<UniqueFd> family)
    : m_pid(pid), m_fd(std::move(fd)), m_family(std::move(family)) {}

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
        // Stopping a frozen process again would expose its process group to the hang-up once more.
        if (FreezeCgroup::holds(m_pid) || StopGuard::instance().guards(m_pid)) {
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
    if (delivered && signal == ProcessControl::Signal::Stop) {
        keepHeld();
    }
    return delivered;
}

void PidFdProcess::keepHeld() {
    std::vector<std::pair<pid_t, int>> members{{m_pid, m_fd.get()}};
    for (const UniqueFd& fd : m_family) {
        if (const pid_t pid = pidfd::pidOf(fd.get()); pid > 0) {
            members.emplace_back(pid, fd.get());
        }
    }
    std::vector<pid_t> pids;
    for (const auto& [pid, fd] : members) {
        pids.push_back(pid);
    }
    if (FreezeCgroup::freeze(pids)) {
        m_group = FreezeCgroup::groupOf(m_pid);
    }
    for (const auto& [pid, fd] : members) {
        if (FreezeCgroup::holds(pid)) {
            // Frozen, it need not stay stopped; and a process group with no stopped process gets no
            // hang-up when it is orphaned.
            pidfd::sendSignal(fd, SIGCONT);
        } else {
            StopGuard::instance().guard(pid, fd);
        }
    }
}

bool PidFdProcess::continueHeld() {
    StopGuard::instance().release(m_pid);
    for (const UniqueFd& fd : m_family) {
        StopGuard::instance().release(pidfd::pidOf(fd.get()));
    }
    if (const std::string group = FreezeCgroup::groupOf(m_pid); !group.empty()) {
        FreezeCgroup::release(group);
    }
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
    const std::string group = FreezeCgroup::groupOf(m_pid);
    for (const UniqueFd& fd : m_family) {
        StopGuard::instance().release(pidfd::pidOf(fd.get()));
        pidfd::sendSignal(fd.get(), SIGKILL);
    }
    StopGuard::instance().release(m_pid);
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
