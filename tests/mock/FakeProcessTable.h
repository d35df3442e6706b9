#pragma once

#include "platform/ProcessTable.h"

#include <utility>

namespace platform {

// A process list the test sets.
class FakeProcessTable : public ProcessTable {
public:
    explicit FakeProcessTable(QList<ProcessInfo> processes = {}) : m_processes(std::move(processes)) {}

    void setProcesses(QList<ProcessInfo> processes) { m_processes = std::move(processes); }

    QList<ProcessInfo> processes() const override { return m_processes; }

    std::optional<ProcessInfo> process(qint64 pid) const override {
        for (const ProcessInfo& info : m_processes) {
            if (info.pid == pid) {
                return info;
            }
        }
        return std::nullopt;
    }

private:
    QList<ProcessInfo> m_processes;
};

} // namespace platform
