#pragma once

#include <QtGlobal>

#include <memory>

namespace platform {

class ProcessHandle;

// Sends signals to processes directly, never through a command interpreter.
class ProcessControl {
public:
    // Kill ends a process that cannot refuse it; Terminate asks a running program to quit.
    enum class Signal { Stop, Continue, Terminate, Kill };

    virtual ~ProcessControl() = default;

    // False when the signal was refused (pid <= 1, our own pid) or could not be delivered.
    virtual bool send(qint64 pid, Signal signal) = 0;

    // A handle on the process running as `pid` now, whose signals can never reach a later process that
    // takes over the number; null when there is no such process or it may not be signalled.
    virtual std::shared_ptr<ProcessHandle> open(qint64 pid) = 0;
};

// One process, held on to for its whole life: signals go to it or nowhere. A launch held at its start
// also carries the processes it had started by then, which share its fate.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;

    virtual qint64 pid() const = 0;
    // Sends `signal` to the process and the processes held with it; false when the process itself did not
    // get it (it has ended, or it is not ours to signal). For a held launch a stop is its hold, which no
    // other continue undoes, and a continue or a kill ends the hold.
    virtual bool send(ProcessControl::Signal signal) = 0;
    virtual bool hasEnded() const = 0;
    // A descriptor that becomes readable when the process ends, or -1 when the handle has none; it stays
    // owned by the handle.
    virtual int endDescriptor() const { return -1; }
};

using ProcessHandlePtr = std::shared_ptr<ProcessHandle>;

} // namespace platform
