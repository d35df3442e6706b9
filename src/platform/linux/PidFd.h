#pragma once

#include "platform/ProcessControl.h"
#include "platform/linux/UniqueFd.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class TraceHold;

// The pidfd system calls, called directly: older C libraries have no wrappers for them.
namespace pidfd {
int open(pid_t pid);
bool sendSignal(int fd, int signal);
bool hasEnded(int fd);
int signalNumber(ProcessControl::Signal signal);
// The process a pidfd refers to; 0 when it has been reaped.
pid_t pidOf(int fd);
} // namespace pidfd

// Whether the process is held: stopped, in a tracing stop, or frozen by the hold of a launch.
bool isHeld(qint64 pid);
// Whether the process is held in a way that outlives the program that held it: stopped, or frozen. For a
// caller that has read the process's state letter already.
bool isHeld(qint64 pid, char state);

// A process held by a pidfd, with the pidfds of the processes held together with it (its descendants
// held at its start). A launch held in a ptrace stop keeps its tracer, through which it is let go.
class PidFdProcess : public ProcessHandle {
public:
    PidFdProcess(pid_t pid, UniqueFd fd, std::vector<UniqueFd> family = {}, std::shared_ptr<TraceHold> tracer = {});
    ~PidFdProcess() override;
    PidFdProcess(const PidFdProcess&) = delete;
    PidFdProcess& operator=(const PidFdProcess&) = delete;

    qint64 pid() const override { return m_pid; }
    // A stop holds the process and its family (unless they are held already), a continue lets go of the
    // hold before it continues them, and a kill removes the hold with them.
    bool send(ProcessControl::Signal signal) override;
    // Makes the stopped process and its family stay held whatever continues them: frozen where a cgroup
    // can freeze them, else stopped again by the stop guard when something continues them. False when that
    // cannot be done (no descriptor left): such a hold does not hold, and the caller refuses the launch.
    bool keepHeld();
    bool hasEnded() const override;
    // The processes held: the launch, then its family.
    std::vector<pid_t> members() const;
    int endDescriptor() const override { return m_fd.get(); }
    // Becomes true once a continue has let the process run; shared, so that it can be read after the handle is
    // gone, from any thread.
    std::shared_ptr<const std::atomic<bool>> letRun() const { return m_letRun; }

private:
    bool traced(pid_t pid) const;
    std::vector<std::pair<pid_t, int>> stoppedMembers() const;
    void releaseGuards();
    std::string holdGroup() const;
    bool continueHeld();
    bool killHeld();

    pid_t m_pid;
    UniqueFd m_fd;
    std::vector<UniqueFd> m_family;
    std::shared_ptr<TraceHold> m_tracer;
    std::string m_group; // the hold cgroup it was frozen in, removed once it has ended
    std::shared_ptr<std::atomic<bool>> m_letRun = std::make_shared<std::atomic<bool>>(false);
};

} // namespace platform
