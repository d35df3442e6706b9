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

    // Why a request failed, as the error code of evaluated().
    enum Error {
        NoError = 0,
        AuthenticationFailed = -1, // the finger did not match, or the reader failed
        UserCancel = -2,           // the user cancelled the prompt
        UserFallback = -3,         // the user chose the fallback button (the password)
        NotAvailable = -6,         // no reader, no enrolled finger, or the reader is busy
    };

    virtual bool canEvaluatePolicy(int policy) = 0;
    // Starts the request and returns at once.
    virtual void evaluatePolicy(int policy, const QString& reason) = 0;
    // Ends the request; a request that is invalidated before its answer is never answered.
    virtual void invalidate() = 0;

    double reuseDuration = 0.0;
    QString fallbackTitle;

signals:
    void evaluated(bool success, int errorCode, const QString& errorDescription);
};

class Biometrics {
public:
    virtual ~Biometrics() = default;

    // Whether the machine can do fingerprint checks at all.
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<BiometricContext> newContext() = 0;
};

} // namespace platform
