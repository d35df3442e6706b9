#pragma once

#include "platform/ProcessControl.h"

namespace platform {

// Delivers signals with kill(2), or through a pidfd for a process held by a handle.
class SignalProcessControl : public ProcessControl {
public:
    bool send(qint64 pid, Signal signal) override;
    ProcessHandlePtr open(qint64 pid) override;
};

} // namespace platform
