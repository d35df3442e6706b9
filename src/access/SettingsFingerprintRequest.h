#pragma once

#include "protection/FingerprintRequest.h"

// The fingerprint request that opens the settings. Its answer is one of three outcomes, raised as
// signals for the settings gate to act on: the settings unlock, the password sheet is asked for instead
// (the fallback button), or the settings stay closed.
class SettingsFingerprintRequest : public FingerprintRequest {
    Q_OBJECT

public:
    // Starts the settings request as the gate does: a new context in lc2, evaluated when the reader can.
    // False, with lc2 empty again, when it cannot; the gate then asks for the password instead.
    // `autoClose` is the option that closes the lock window after 5 seconds.
    static bool startRequest(bool autoClose);

    void Event_evaluatePolicyResult(bool Success, int errorCode, const QString& errorDescription) override;

signals:
    void Unlocked();
    void PasswordRequested();
    void Refused();
};
