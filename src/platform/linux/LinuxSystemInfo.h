#pragma once

#include "platform/SystemInfo.h"

#include <QString>

namespace platform {

// The firmware's serial number when it has a real one, else the systemd/D-Bus machine id.
class LinuxSystemInfo : public SystemInfo {
public:
    explicit LinuxSystemInfo(QString dmiSerialPath = QStringLiteral("/sys/class/dmi/id/product_serial"),
                             QString machineIdPath = QStringLiteral("/etc/machine-id"));

    QString serialNumber() const override;

private:
    QString m_dmiSerialPath;
    QString m_machineIdPath;
};

} // namespace platform
