#pragma once

#include "platform/Biometrics.h"
#include "platform/linux/FingerprintPrompt.h"

#include <QDBusConnection>
#include <QPointer>

namespace platform {

// A fingerprint request to fprintd on the system bus: the default reader is claimed when the request can
// be evaluated, verified against any enrolled finger, and released with the answer.
class FprintdContext : public BiometricContext {
    Q_OBJECT

public:
    explicit FprintdContext(const QDBusConnection& bus);
    ~FprintdContext() override;

    // True when the default reader exists, has a finger of this user enrolled and could be claimed.
    bool canEvaluatePolicy(int policy) override;
    void evaluatePolicy(int policy, const QString& reason) override;
    void invalidate() override;

    // The window of a pending request, else null.
    FingerprintPrompt* prompt() const { return m_prompt; }

private slots:
    void onVerifyStatus(const QString& result, bool done);

private:
    bool claim();
    // Stops the verification and gives the reader back, without waiting for fprintd.
    void endClaim();
    void finish(bool success, int errorCode, const QString& description);

    QDBusConnection m_bus;
    QString m_device;
    bool m_claimed = false;
    bool m_listening = false;
    bool m_pending = false;
    bool m_invalidated = false;
    QPointer<FingerprintPrompt> m_prompt;
};

class FprintdBiometrics : public Biometrics {
public:
    // `bus` is the system bus, or in tests a private one that stands in for it.
    explicit FprintdBiometrics(const QDBusConnection& bus);

    // True when fprintd answers with a default reader.
    bool isAvailable() const override;
    std::unique_ptr<BiometricContext> newContext() override;

private:
    QDBusConnection m_bus;
};

} // namespace platform
