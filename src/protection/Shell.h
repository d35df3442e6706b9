#pragma once

#include "platform/ProcessControl.h"
#include "protection/LockRecord.h"

#include <QtGlobal>

// Sends the stop, continue and terminate signals of the lock road. It replaces the command shell: the
// signal goes straight to the process, so no name or number is ever read by a command interpreter.
class Shell {
public:
    using Signal = platform::ProcessControl::Signal;

    // False when the signal was refused (no process id, pid <= 1, our own) or not delivered.
    bool send(qint64 pid, Signal signal);

    // Terminates a stopped process: it acts on the terminate signal only once it runs again.
    bool terminateStopped(qint64 pid);
};

// Ends a held launch that is refused: it ran none of its own code, so it gets nothing to handle.
bool refuseHeld(const LockRecord& lock);
// Lets a held launch run on.
bool resumeHeld(const LockRecord& lock);
