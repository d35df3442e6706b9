#include "SignalProcessControl.h"

#include <limits>
#include <signal.h>
#include <unistd.h>

namespace platform {
namespace {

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

} // namespace

bool SignalProcessControl::send(qint64 pid, Signal signal) {
    // pid 0 and negative pids address whole process groups, 1 is init; stopping ourselves would hang
    // the program for good.
    if (pid <= 1 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) {
        return false;
    }
    const int number = signalNumber(signal);
    return number != 0 && ::kill(static_cast<pid_t>(pid), number) == 0;
}

} // namespace platform
