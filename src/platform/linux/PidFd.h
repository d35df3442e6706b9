#pragma once

#include "platform/ProcessControl.h"

#include <sys/types.h>
#include <vector>

namespace platform {

// The pidfd system calls, called directly: older C libraries have no wrappers for them.
namespace pidfd {
int open(pid_t pid);
bool sendSignal(int fd, int signal);
bool hasEnded(int fd);
int signalNumber(ProcessControl::Signal signal);
} // namespace pidfd

// A process held by a pidfd, with the pidfds of the processes held together with it (its descendants
// stopped at its start). Owns every descriptor it is given.
class PidFdProcess : public ProcessHandle {
public:
    PidFdProcess(pid_t pid, int fd, std::vector<int> family = {});
    ~PidFdProcess() override;
    PidFdProcess(const PidFdProcess&) = delete;
    PidFdProcess& operator=(const PidFdProcess&) = delete;

    qint64 pid() const override { return m_pid; }
    bool send(ProcessControl::Signal signal) override;
    bool hasEnded() const override;
    int endDescriptor() const override { return m_fd; }

private:
    pid_t m_pid;
    int m_fd;
    std::vector<int> m_family;
};

} // namespace platform
