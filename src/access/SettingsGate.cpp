#include "access/SettingsGate.h"

#include "access/MyCocoaStatusItemMBS.h"
#include "access/passwordsheet1.h"
#include "access/passwordsheet2.h"
#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "mainwindow/MasterPassword.h"
#include "mainwindow/Window1.h"
#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

constexpr int kFingerprintWaitTicks = 25;
const char* const kFallbackTitle = "Xqhul Wwwcpjo! mhjtkcox";
const char* const kFingerprintReason = " show Sentrel!";

// The settings' fingerprint request while it runs.
std::unique_ptr<platform::BiometricContext> g_fingerprint;

bool fingerprintChosen(Window1* window) {
    return platform::Services::biometrics().isAvailable() && window->PrefUseTouchID()->isChecked();
}

void endFingerprint() {
    if (g_fingerprint) {
        g_fingerprint->invalidate();
        // It may be the request whose answer is being handled.
        g_fingerprint.release()->deleteLater();
    }
}

void showWindow(Window1* window) {
    window->setVisible(true);
    window->show();
    window->raise();
    window->activateWindow();
}

void fingerprintAnswered(platform::BiometricContext* request, bool success, const QString& error) {
    if (request != g_fingerprint.get()) {
        return; // an abandoned request
    }
    endFingerprint();
    Window1* window = Window1::existingInstance();
    if (window == nullptr) {
        return;
    }
    if (success) {
        if (passwordsheet1* sheet = passwordsheet1::existingInstance()) {
            sheet->close();
        }
        SettingsGate::unlock();
    } else if (error.contains(QLatin1String("Code=-3"))) {
        SettingsGate::showPasswordSheet();
    } else {
        window->setVisible(false);
    }
}

void askFingerprint(Window1* window) {
    endFingerprint();
    g_fingerprint = platform::Services::biometrics().newContext();
    if (!g_fingerprint || !g_fingerprint->canEvaluatePolicy(platform::BiometricContext::kPolicyBiometrics)) {
        endFingerprint();
        SettingsGate::showPasswordSheet();
        return;
    }
    platform::BiometricContext* request = g_fingerprint.get();
    QObject::connect(request, &platform::BiometricContext::evaluated, request,
                     [request](bool success, const QString& error) { fingerprintAnswered(request, success, error); });
    request->reuseDuration = window->PrefCloseWindow()->isChecked() ? 5.0 : 0.0;
    request->fallbackTitle = QLatin1String(kFallbackTitle);
    request->evaluatePolicy(platform::BiometricContext::kPolicyBiometrics, QLatin1String(kFingerprintReason));
    if (AppServices* app = App()) {
        app->waitTicks(kFingerprintWaitTicks);
    }
}

} // namespace

namespace SettingsGate {

bool isPending() {
    Window1* window = Window1::existingInstance();
    const bool timer = window != nullptr && window->Timer1()->isActive();
    const passwordsheet1* sheet = passwordsheet1::existingInstance();
    return timer || (sheet != nullptr && sheet->isVisible()) || g_fingerprint != nullptr;
}

void enter(Way way) {
    Window1* window = Window1::existingInstance();
    if (window == nullptr || window->isVisible()) {
        return;
    }
    if (way == Way::Reopen && !GlobalProperties::LockIsRunning) {
        return;
    }
    if (isPending()) {
        if (passwordsheet1* sheet = passwordsheet1::existingInstance(); sheet != nullptr && sheet->isVisible()) {
            sheet->raise();
            sheet->activateWindow();
        }
        return;
    }
    if (way == Way::HotKey) {
        if (AppServices* app = App()) {
            app->waitTicks(5);
        }
        if (window->isVisible() || isPending()) {
            return;
        }
    }
    if (AppServices* app = App()) {
        app->setFrontmost(true);
    }
    window->EnableButton()->setEnabled(false);
    window->LabelChangePW()->setEnabled(false);

    const bool password = GlobalMethodes::hasMasterPassword();
    bool show = false;
    switch (way) {
    case Way::HotKey:
        show = true;
        break;
    case Way::StatusItem:
        show = !(window->PrefUseTouchID()->isChecked() && platform::Services::biometrics().isAvailable());
        break;
    case Way::Reopen:
        show = false;
        break;
    }
    // With a master password nothing of the settings shows before it is given.
    if (show && !password) {
        showWindow(window);
    }
    if (password) {
        window->Timer1()->setSingleShot(true);
        window->Timer1()->start();
    }
}

void unlock() {
    Window1* window = Window1::existingInstance();
    if (window == nullptr) {
        return;
    }
    window->EnableButton()->setEnabled(true);
    window->LabelChangePW()->setEnabled(true);
    showWindow(window);
}

void showPasswordSheet() {
    if (!GlobalMethodes::hasMasterPassword()) {
        return;
    }
    passwordsheet1* sheet = passwordsheet1::instance();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    sheet->TextPW()->setFocus();
}

} // namespace SettingsGate

void Window1::Timer1_Action(QTimer* timer) {
    timer->stop();
    if (fingerprintChosen(this)) {
        askFingerprint(this);
        return;
    }
    SettingsGate::showPasswordSheet();
}

void Window1::LabelChangePW_MouseUp(QLabel* label, qint64, qint64) {
    if (!label->isEnabled()) {
        return;
    }
    passwordsheet2* sheet = passwordsheet2::instance();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

void MyCocoaStatusItemMBS::Event_Action() {
    SettingsGate::enter(SettingsGate::Way::StatusItem);
}
