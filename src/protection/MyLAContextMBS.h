#pragma once

#include "protection/LAContextMBS.h"
#include "protection/LockRecord.h"

// The fingerprint request of one lock. It keeps the lock it was started for, so its answer acts on that
// application whatever other launches happened meanwhile.
class MyLAContextMBS : public LAContextMBS {
    Q_OBJECT

public:
    LockRecord lock;

    // The answer: resumes the lock's process, shows the lock window for the password (the fallback), or
    // ends the process and logs the failure. Then the request is over.
    void Event_evaluatePolicyResult(bool Success, int errorCode, const QString& errorDescription) override;

private:
    static void succeeded(const LockRecord& request);
    static void fellBack(const LockRecord& request);
    static void failed(const LockRecord& request);
};
