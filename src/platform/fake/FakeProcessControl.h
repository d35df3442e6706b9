#pragma once

#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QList>

namespace platform {

// Records the signals it is asked to send and sends none. Refuses what the real one refuses.
class FakeProcessControl : public ProcessControl {
public:
    struct Call {
        qint64 pid = 0;
        Signal signal = Signal::Terminate;
        bool operator==(const Call&) const = default;
    };

    bool send(qint64 pid, Signal signal) override {
        m_calls.append({pid, signal});
        if (pid <= 1 || pid == QCoreApplication::applicationPid()) {
            return false;
        }
        return m_result;
    }

    const QList<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    // What send() answers for the pids it does not refuse (true unless set).
    void setResult(bool result) { m_result = result; }

private:
    QList<Call> m_calls;
    bool m_result = true;
};

} // namespace platform
