#pragma once

#include "protection/LockRecord.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class BiometricContext;
}

// The fingerprint request of one lock. It keeps the lock it was started for, so its answer acts on that
// application whatever other launches happened meanwhile.
class MyLAContextMBS : public QObject {
    Q_OBJECT

public:
    // Whether the machine can do fingerprint checks at all.
    static bool Available();

    MyLAContextMBS();
    ~MyLAContextMBS() override;

    bool canEvaluatePolicy(int policy);
    void evaluatePolicy(int policy, const QString& reason);
    void invalidate();

    double touchIDAuthenticationAllowableReuseDuration = 0.0;
    QString localizedFallbackTitle;
    LockRecord lock;

signals:
    void evaluatePolicyResult(bool success, const QString& errorDescription);

private:
    std::unique_ptr<platform::BiometricContext> m_context;
};
