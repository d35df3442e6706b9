#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class BiometricContext;
}

// One fingerprint request on the machine's reader. Subclasses handle its answer in
// Event_evaluatePolicyResult; the context stays alive until that has run, also when nothing else holds it
// any longer. Create it with std::make_shared.
class FingerprintRequest : public QObject, public std::enable_shared_from_this<FingerprintRequest> {
    Q_OBJECT

public:
    // Device-owner authentication with biometrics.
    static constexpr int kPolicyBiometrics = 1;
    // The fallback button of every fingerprint prompt: it asks for the password instead.
    static constexpr const char* kPasswordFallbackTitle = "Enter Password";

    // Whether the machine can do fingerprint checks at all.
    static bool Available();

    FingerprintRequest();
    ~FingerprintRequest() override;

    bool canEvaluatePolicy(int policy);
    // Starts the request and returns at once; the answer comes from the event loop.
    void evaluatePolicy(int policy, const QString& reason);
    // Ends the request; it is not answered afterwards.
    void invalidate();

    double touchIDAuthenticationAllowableReuseDuration = 0.0;
    QString localizedFallbackTitle;

signals:
    void evaluatePolicyResult(bool success, int errorCode, const QString& errorDescription);

protected:
    // errorCode is one of platform::BiometricContext::Error.
    virtual void Event_evaluatePolicyResult(bool Success, int errorCode, const QString& errorDescription) = 0;

private:
    void deliver(bool success, int errorCode, const QString& errorDescription);

    std::unique_ptr<platform::BiometricContext> m_context;
    std::shared_ptr<FingerprintRequest> m_pendingSelf;
};
