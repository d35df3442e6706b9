#include "access/SettingsFingerprintRequest.h"

#include "platform/Biometrics.h"
#include "access/AccessProperties.h"

namespace {

const char* const kReason = " show Sentrel!";

} // namespace

bool SettingsFingerprintRequest::startRequest(bool autoClose) {
    using AccessProperties::lc2;
    if (lc2) {
        lc2->invalidate(); // a newer way in replaces the request still pending
    }
    lc2 = std::make_shared<SettingsFingerprintRequest>();
    if (!lc2->canEvaluatePolicy(kPolicyBiometrics)) {
        lc2->invalidate();
        lc2.reset();
        return false;
    }
    lc2->touchIDAuthenticationAllowableReuseDuration = autoClose ? 5.0 : 0.0;
    lc2->localizedFallbackTitle = QString::fromLatin1(kPasswordFallbackTitle);
    lc2->evaluatePolicy(kPolicyBiometrics, QString::fromLatin1(kReason));
    return true;
}

void SettingsFingerprintRequest::Event_evaluatePolicyResult(bool Success, int errorCode, const QString&) {
    if (Success) {
        emit Unlocked();
    } else if (errorCode == platform::BiometricContext::UserFallback) {
        emit PasswordRequested();
    } else {
        emit Refused();
    }
    // The request ends with its answer; a newer one that replaced it in lc2 keeps waiting.
    if (AccessProperties::lc2.get() == this) {
        AccessProperties::lc2->invalidate();
        AccessProperties::lc2.reset();
    }
}
