#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct ProcessInfo {
    qint64 pid = 0;
    qint64 parentPid = 0;
    qint64 uid = -1;
    // Basename of the resolved executable; the kernel's command name when the executable cannot be read
    // (kernel threads, other users' processes).
    QString name;
    QString path;     // resolved executable, empty when it cannot be read
    char state = '?'; // as /proc shows it: R, S, D, T, t, Z, ...
};

// A snapshot of the running processes.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    virtual QList<ProcessInfo> processes() const = 0;
    virtual std::optional<ProcessInfo> process(qint64 pid) const = 0;

    // Processes whose name equals `name` exactly.
    QList<ProcessInfo> processesNamed(const QString& name) const;
};

} // namespace platform
