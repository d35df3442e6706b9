#include "SignalProcessControl.h"

#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/PidFd.h"

#include <limits>
#include <signal.h>
#include <unistd.h>

namespace platform {
namespace {

// pid 0 and negative pids address whole process groups, 1 is init; stopping ourselves would hang the
// program for good.
bool signallable(qint64 pid) {
    return pid > 1 && pid <= std::numeric_limits<pid_t>::max() && pid != ::getpid();
}

} // namespace

bool SignalProcessControl::send(qint64 pid, Signal signal) {
    if (!signallable(pid)) {
        return false;
    }
    // Through a handle a held launch is let go of, or killed, together with its hold.
    if (signal == Signal::Continue || signal == Signal::Kill) {
        if (const ProcessHandlePtr process = open(pid)) {
            return process->send(signal);
        }
    }
    // Stopping a frozen launch again would expose its process group to the hang-up once more.
    if (signal == Signal::Stop && FreezeCgroup::holds(static_cast<pid_t>(pid))) {
        return true;
    }
    const int number = pidfd::signalNumber(signal);
    return number != 0 && ::kill(static_cast<pid_t>(pid), number) == 0;
}

ProcessHandlePtr SignalProcessControl::open(qint64 pid) {
    if (!signallable(pid)) {
        return nullptr;
    }
    UniqueFd fd(pidfd::open(static_cast<pid_t>(pid)));
    if (!fd) {
        return nullptr;
    }
    return std::make_shared<PidFdProcess>(static_cast<pid_t>(pid), std::move(fd));
}

} // namespace platform
