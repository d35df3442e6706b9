#pragma once

#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

#include <memory>

namespace platform {

// Records the signals it is asked to send and sends none. Refuses what the real one refuses. Signals
// through its handles are recorded in the same list.
class FakeProcessControl : public ProcessControl {
public:
    struct Call {
        qint64 pid = 0;
        Signal signal = Signal::Terminate;
        bool operator==(const Call&) const = default;
    };

    bool send(qint64 pid, Signal signal) override {
        m_calls.append({pid, signal});
        if (!signallable(pid) || m_ended.contains(pid)) {
            return false;
        }
        return m_result;
    }

    ProcessHandlePtr open(qint64 pid) override {
        if (!signallable(pid) || m_ended.contains(pid)) {
            return nullptr;
        }
        return std::make_shared<Handle>(*this, pid);
    }

    const QList<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    // What send() answers for the pids it does not refuse (true unless set).
    void setResult(bool result) { m_result = result; }
    // The process has ended: its handles say so and signals to it fail.
    void end(qint64 pid) { m_ended.insert(pid); }

private:
    class Handle : public ProcessHandle {
    public:
        Handle(FakeProcessControl& control, qint64 pid) : m_control(control), m_pid(pid) {}
        qint64 pid() const override { return m_pid; }
        bool send(Signal signal) override { return m_control.send(m_pid, signal); }
        bool hasEnded() const override { return m_control.m_ended.contains(m_pid); }

    private:
        FakeProcessControl& m_control;
        qint64 m_pid;
    };

    static bool signallable(qint64 pid) { return pid > 1 && pid != QCoreApplication::applicationPid(); }

    QList<Call> m_calls;
    QSet<qint64> m_ended;
    bool m_result = true;
};

} // namespace platform
