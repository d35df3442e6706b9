#pragma once

#include "protection/FingerprintRequest.h"
#include "protection/LockRecord.h"

#include <memory>

namespace platform {
class ProcessExitWatcher;
}

// The fingerprint request of one lock. It keeps the lock it was started for, so its answer acts on that
// application whatever other launches happened meanwhile.
class LockFingerprintRequest : public FingerprintRequest {
    Q_OBJECT

public:
    LockFingerprintRequest();
    ~LockFingerprintRequest() override;

    LockRecord lock;

    // Ends the request, closing its prompt, when the lock's process ends before the answer (killed from
    // outside): nobody is left to ask the finger for.
    void followLock();
    // The lock's auto-close ended the lock while the finger was still asked for: a failed attempt, logged
    // as one, with its photo.
    void timedOut();

    // The answer: resumes the lock's process, shows the lock window for the password (the fallback), or
    // ends the process and logs the failure. Then the request is over.
    void Event_evaluatePolicyResult(bool Success, int errorCode, const QString& errorDescription) override;

private:
    static void succeeded(const LockRecord& request);
    static void fellBack(const LockRecord& request);
    static void failed(const LockRecord& request);
    static void logFailure(const LockRecord& request);
    void lockEnded(qint64 pid);

    std::unique_ptr<platform::ProcessExitWatcher> m_lockEnd;
};
