#include "protection/MyLAContextMBS.h"

#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"

bool MyLAContextMBS::Available() {
    return platform::Services::biometrics().isAvailable();
}

MyLAContextMBS::MyLAContextMBS() : m_context(platform::Services::biometrics().newContext()) {
    if (m_context) {
        connect(m_context.get(), &platform::BiometricContext::evaluated, this, &MyLAContextMBS::evaluatePolicyResult);
    }
}

MyLAContextMBS::~MyLAContextMBS() = default;

bool MyLAContextMBS::canEvaluatePolicy(int policy) {
    return m_context && m_context->canEvaluatePolicy(policy);
}

void MyLAContextMBS::evaluatePolicy(int policy, const QString& reason) {
    if (!m_context) {
        return;
    }
    m_context->reuseDuration = touchIDAuthenticationAllowableReuseDuration;
    m_context->fallbackTitle = localizedFallbackTitle;
    m_context->evaluatePolicy(policy, reason);
}

void MyLAContextMBS::invalidate() {
    if (m_context) {
        m_context->invalidate();
    }
}
