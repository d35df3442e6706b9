#pragma once

#include "platform/ProcessControl.h"
#include "protection/LockRecord.h"

#include <QtGlobal>

// Sends the signals of the lock road. It replaces the command shell: the signal goes straight to the
// process, so no name or number is ever read by a command interpreter.
class HeldLaunches {
public:
    using Signal = platform::ProcessControl::Signal;

    // Holds the lock's process (the watcher normally holds it already); false when it has ended.
    bool hold(const LockRecord& lock);
    // A held process that may not run: it ran none of its own code and has nothing to save, so it is
    // killed, with what it had started, before it can ignore or handle a polite request.
    bool refuseHeld(const LockRecord& lock);
    // A held process that may run on.
    bool resumeHeld(const LockRecord& lock);
    // The lock's process, opened from its pid when the lock came without one.
    static platform::ProcessHandlePtr processOf(const LockRecord& lock);

    // Held launches stay on record from the moment the lock road hears of them until they are resumed or
    // refused, so that none is left stopped, nor let go, when the program ends in the middle of a lock.
    static void track(const LockRecord& lock);
    static void refuseAllHeld();
    // Refuses the held launch running as `pid`; false when no held launch runs as `pid`.
    static bool refuseIfHeld(qint64 pid);
    // The lock's process ended by itself: there is nothing left to settle.
    static void forget(const LockRecord& lock);
};
