#pragma once

#include "platform/SystemInfo.h"

#include <QString>

#include <utility>

namespace platform {

// Answers with a serial number the test chooses.
class FakeSystemInfo : public SystemInfo {
public:
    explicit FakeSystemInfo(QString serial = {}) : m_serial(std::move(serial)) {}

    QString serialNumber() const override { return m_serial; }
    void setSerialNumber(const QString& serial) { m_serial = serial; }

private:
    QString m_serial;
};

} // namespace platform
