#include "protection/FingerprintRequest.h"

#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"

#include <QTimer>

namespace {

// Drops the last reference once control is back in the event loop, never inside the context's own call.
void releaseLater(std::shared_ptr<FingerprintRequest> context) {
    if (context) {
        QTimer::singleShot(0, [context = std::move(context)] {});
    }
}

} // namespace

bool FingerprintRequest::Available() {
    return platform::Services::biometrics().isAvailable();
}

FingerprintRequest::FingerprintRequest() : m_context(platform::Services::biometrics().newContext()) {
    if (m_context) {
        connect(m_context.get(), &platform::BiometricContext::evaluated, this, &FingerprintRequest::deliver);
    }
}

FingerprintRequest::~FingerprintRequest() = default;

bool FingerprintRequest::canEvaluatePolicy(int policy) {
    return m_context && m_context->canEvaluatePolicy(policy);
}

void FingerprintRequest::evaluatePolicy(int policy, const QString& reason) {
    if (!m_context) {
        return;
    }
    m_pendingSelf = weak_from_this().lock();
    m_context->reuseDuration = touchIDAuthenticationAllowableReuseDuration;
    m_context->fallbackTitle = localizedFallbackTitle;
    m_context->evaluatePolicy(policy, reason);
}

void FingerprintRequest::invalidate() {
    if (m_context) {
        m_context->invalidate();
    }
    releaseLater(std::move(m_pendingSelf));
}

void FingerprintRequest::deliver(bool success, int errorCode, const QString& errorDescription) {
    std::shared_ptr<FingerprintRequest> keep = std::move(m_pendingSelf);
    emit evaluatePolicyResult(success, errorCode, errorDescription);
    Event_evaluatePolicyResult(success, errorCode, errorDescription);
    releaseLater(std::move(keep));
}
