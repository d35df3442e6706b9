#pragma once

#include <QString>

namespace platform {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // A text that identifies this machine and stays the same between runs; empty when none is found.
    virtual QString serialNumber() const = 0;
};

} // namespace platform
