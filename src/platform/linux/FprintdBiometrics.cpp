#include "platform/linux/FprintdBiometrics.h"

#include "platform/linux/FingerprintPrompt.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace platform {
namespace {

const QString kService = QStringLiteral("net.reactivated.Fprint");
const QString kManagerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString kManagerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString kDeviceInterface = QStringLiteral("net.reactivated.Fprint.Device");

// A daemon started on demand may take a moment; a launch is held meanwhile, so the wait stays short.
constexpr int kCallTimeoutMs = 3000;

QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

QString defaultDevice(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return {};
    }
    const QDBusMessage reply = call(bus, kManagerPath, kManagerInterface, QStringLiteral("GetDefaultDevice"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

// Sends `method` to the reader and runs `then` with its reply, without blocking.
void callAsync(const QDBusConnection& bus, const QString& device, const QString& method, const QVariantList& arguments,
               const std::function<void(const QDBusMessage&)>& then) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, device, kDeviceInterface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, then] {
        if (then) {
            then(watcher->reply());
        }
        watcher->deleteLater();
    });
}

bool isRetry(const QString& result) {
    return result == QLatin1String("verify-retry-scan") || result == QLatin1String("verify-swipe-too-short") ||
           result == QLatin1String("verify-finger-not-centered") || result == QLatin1String("verify-remove-and-retry");
}

} // namespace

FprintdContext::FprintdContext(const QDBusConnection& bus) : m_bus(bus) {}

FprintdContext::~FprintdContext() {
    invalidate();
}

bool FprintdContext::canEvaluatePolicy(int policy) {
    if (policy != kPolicyBiometrics || m_invalidated) {
        return false;
    }
    return m_claimed || claim();
}

bool FprintdContext::claim() {
    m_device = defaultDevice(m_bus);
    if (m_device.isEmpty()) {
        return false;
    }
    const QDBusMessage fingers =
        call(m_bus, m_device, kDeviceInterface, QStringLiteral("ListEnrolledFingers"), {QString()});
    if (fingers.type() != QDBusMessage::ReplyMessage || fingers.arguments().isEmpty() ||
        fingers.arguments().constFirst().toStringList().isEmpty()) {
        return false;
    }
    // A reader that another program holds is busy: fprintd answers AlreadyInUse.
    const QDBusMessage claimed = call(m_bus, m_device, kDeviceInterface, QStringLiteral("Claim"), {QString()});
    m_claimed = claimed.type() == QDBusMessage::ReplyMessage;
    return m_claimed;
}

void FprintdContext::evaluatePolicy(int policy, const QString& reason) {
    if (m_pending || m_invalidated) {
        return;
    }
    m_pending = true;
    if (!canEvaluatePolicy(policy)) {
        finish(false, NotAvailable, QStringLiteral("No fingerprint reader with an enrolled finger is free."));
        return;
    }
    // Only the owner of fprintd's name may answer: Qt drops the signal from any other sender.
    m_listening = m_bus.connect(kService, m_device, kDeviceInterface, QStringLiteral("VerifyStatus"), this,
                                SLOT(onVerifyStatus(QString, bool)));
    QPointer<FprintdContext> self(this);
    callAsync(m_bus, m_device, QStringLiteral("VerifyStart"), {QStringLiteral("any")},
              [self](const QDBusMessage& reply) {
                  if (self && reply.type() != QDBusMessage::ReplyMessage) {
                      self->finish(false, NotAvailable, reply.errorMessage());
                  }
              });

    m_prompt = new FingerprintPrompt(reason, fallbackTitle);
    connect(m_prompt, &FingerprintPrompt::cancelled, this,
            [this] { finish(false, UserCancel, QStringLiteral("The user cancelled.")); });
    connect(m_prompt, &FingerprintPrompt::fallbackChosen, this,
            [this] { finish(false, UserFallback, QStringLiteral("The user chose the fallback.")); });
    m_prompt->show();
    m_prompt->raise();
    m_prompt->activateWindow();
}

void FprintdContext::onVerifyStatus(const QString& result, bool done) {
    if (!m_pending) {
        return;
    }
    if (result == QLatin1String("verify-match")) {
        finish(true, NoError, QString());
    } else if (result == QLatin1String("verify-no-match")) {
        finish(false, AuthenticationFailed, QStringLiteral("The fingerprint did not match."));
    } else if (isRetry(result) && !done) {
        if (m_prompt) {
            m_prompt->setHint(QStringLiteral("Try again."));
        }
    } else {
        finish(false, AuthenticationFailed, result); // the reader was unplugged or failed
    }
}

void FprintdContext::invalidate() {
    m_invalidated = true;
    m_pending = false;
    endClaim();
}

void FprintdContext::endClaim() {
    if (m_listening) {
        m_bus.disconnect(kService, m_device, kDeviceInterface, QStringLiteral("VerifyStatus"), this,
                         SLOT(onVerifyStatus(QString, bool)));
        m_listening = false;
    }
    if (m_prompt) {
        m_prompt->disconnect(this);
        m_prompt->close();
        m_prompt = nullptr;
    }
    if (!m_claimed) {
        return;
    }
    m_claimed = false;
    // fprintd wants the verification stopped before the reader is released (the stop of a verification
    // that already ended fails harmlessly). Both are waited for, so that the next request finds the
    // reader free.
    call(m_bus, m_device, kDeviceInterface, QStringLiteral("VerifyStop"));
    call(m_bus, m_device, kDeviceInterface, QStringLiteral("Release"));
}

void FprintdContext::finish(bool success, int errorCode, const QString& description) {
    if (!m_pending) {
        return;
    }
    m_pending = false;
    endClaim();
    // The answer always comes from the event loop, never from inside evaluatePolicy().
    QTimer::singleShot(0, this, [this, success, errorCode, description] {
        if (!m_invalidated) {
            emit evaluated(success, errorCode, description);
        }
    });
}

FprintdBiometrics::FprintdBiometrics(const QDBusConnection& bus) : m_bus(bus) {}

bool FprintdBiometrics::isAvailable() const {
    return !defaultDevice(m_bus).isEmpty();
}

std::unique_ptr<BiometricContext> FprintdBiometrics::newContext() {
    return std::make_unique<FprintdContext>(m_bus);
}

} // namespace platform
