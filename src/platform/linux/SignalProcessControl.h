#pragma once

#include "platform/ProcessControl.h"

namespace platform {

// Delivers signals with kill(2).
class SignalProcessControl : public ProcessControl {
public:
    bool send(qint64 pid, Signal signal) override;
};

} // namespace platform
