#pragma once

#include "platform/ProcessTable.h"

#include <QString>

namespace platform {

// Reads the process list from /proc (or from a folder laid out like it, for tests).
class ProcProcessTable : public ProcessTable {
public:
    explicit ProcProcessTable(QString procRoot = QStringLiteral("/proc"));

    QList<ProcessInfo> processes() const override;
    std::optional<ProcessInfo> process(qint64 pid) const override;

private:
    QString m_procRoot;
};

} // namespace platform
