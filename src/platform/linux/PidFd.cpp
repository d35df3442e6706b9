#include "PidFd.h"

#include <csignal>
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

} // namespace pidfd

PidFdProcess::PidFdProcess(pid_t pid, int fd, std::vector<int> family)
    : m_pid(pid), m_fd(fd), m_family(std::move(family)) {}

PidFdProcess::~PidFdProcess() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    for (const int fd : m_family) {
        ::close(fd);
    }
}

bool PidFdProcess::send(ProcessControl::Signal signal) {
    const int number = pidfd::signalNumber(signal);
    if (number == 0 || m_pid == ::getpid()) {
        return false;
    }
    // A refused launch loses its children first, so none of them is left without its parent meanwhile.
    if (signal == ProcessControl::Signal::Kill) {
        for (const int fd : m_family) {
            pidfd::sendSignal(fd, number);
        }
    }
    const bool delivered = pidfd::sendSignal(m_fd, number);
    if (signal != ProcessControl::Signal::Kill) {
        for (const int fd : m_family) {
            pidfd::sendSignal(fd, number);
        }
    }
    return delivered;
}

bool PidFdProcess::hasEnded() const {
    return m_fd < 0 || pidfd::hasEnded(m_fd);
}

} // namespace platform
