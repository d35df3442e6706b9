#include "protection/HeldLaunches.h"

#include "platform/Services.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {

QList<platform::ProcessHandlePtr>& unsettled() {
    static QList<platform::ProcessHandlePtr> held;
    return held;
}

void settle(const platform::ProcessHandlePtr& process) {
    unsettled().removeAll(process);
}

} // namespace

platform::ProcessHandlePtr HeldLaunches::processOf(const LockRecord& lock) {
    if (lock.process) {
        return lock.process;
    }
    return lock.pid > 1 ? platform::Services::processControl().open(lock.pid) : nullptr;
}

bool HeldLaunches::hold(const LockRecord& lock) {
    const platform::ProcessHandlePtr process = processOf(lock);
    if (!process || !process->send(Signal::Stop)) {
        return false;
    }
    track({lock.name, lock.pid, lock.path, process});
    return true;
}

bool HeldLaunches::refuseHeld(const LockRecord& lock) {
    const platform::ProcessHandlePtr process = processOf(lock);
    settle(process);
    return process && process->send(Signal::Kill);
}

bool HeldLaunches::resumeHeld(const LockRecord& lock) {
    const platform::ProcessHandlePtr process = processOf(lock);
    settle(process);
    return process && process->send(Signal::Continue);
}

void HeldLaunches::track(const LockRecord& lock) {
    if (lock.process && !unsettled().contains(lock.process)) {
        unsettled().append(lock.process);
    }
}

void HeldLaunches::forget(const LockRecord& lock) {
    settle(lock.process);
}

bool HeldLaunches::refuseIfHeld(qint64 pid) {
    const QList<platform::ProcessHandlePtr>& held = unsettled();
    const auto found = std::find_if(held.cbegin(), held.cend(), [pid](const platform::ProcessHandlePtr& process) {
        return process->pid() == pid && !process->hasEnded();
    });
    if (found == held.cend()) {
        return false;
    }
    const platform::ProcessHandlePtr process = *found;
    settle(process);
    process->send(Signal::Kill);
    return true;
}

void HeldLaunches::refuseAllHeld() {
    const QList<platform::ProcessHandlePtr> held = std::exchange(unsettled(), {});
    for (const platform::ProcessHandlePtr& process : held) {
        process->send(Signal::Kill);
    }
}
