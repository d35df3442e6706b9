#include "protection/Shell.h"

#include "platform/Services.h"

bool Shell::send(qint64 pid, Signal signal) {
    if (pid <= 1) {
        return false;
    }
    return platform::Services::processControl().send(pid, signal);
}

bool Shell::terminateStopped(qint64 pid) {
    const bool terminated = send(pid, Signal::Terminate);
    send(pid, Signal::Continue);
    return terminated;
}

bool refuseHeld(const LockRecord& lock) {
    return Shell().send(lock.pid, Shell::Signal::Kill);
}

bool resumeHeld(const LockRecord& lock) {
    return Shell().send(lock.pid, Shell::Signal::Continue);
}
