#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// One fingerprint request: asked once, answered once through evaluated().
class BiometricContext : public QObject {
    Q_OBJECT

public:
    // Device-owner authentication with biometrics.
    static constexpr int kPolicyBiometrics = 1;

    virtual bool canEvaluatePolicy(int policy) = 0;
    // Starts the request and returns at once.
    virtual void evaluatePolicy(int policy, const QString& reason) = 0;
    virtual void invalidate() = 0;

    double reuseDuration = 0.0;
    QString fallbackTitle;

signals:
    // errorDescription contains "Code=-3" when the user chose the fallback (the password).
    void evaluated(bool success, const QString& errorDescription);
};

class Biometrics {
public:
    virtual ~Biometrics() = default;

    // Whether the machine can do fingerprint checks at all.
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<BiometricContext> newContext() = 0;
};

} // namespace platform
