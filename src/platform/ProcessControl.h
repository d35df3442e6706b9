#pragma once

#include <QtGlobal>

namespace platform {

// Sends signals to processes directly, never through a command interpreter.
class ProcessControl {
public:
    enum class Signal { Stop, Continue, Terminate, Kill };

    virtual ~ProcessControl() = default;

    // False when the signal was refused (pid <= 1, our own pid) or could not be delivered.
    virtual bool send(qint64 pid, Signal signal) = 0;
};

} // namespace platform
