#include "access/SettingsGate.h"

#include "access/TrayItem.h"
#include "access/SettingsFingerprintRequest.h"
#include "access/SettingsGateSheet.h"
#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "core/Intervals.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Settings.h"
#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"
#include "access/AccessProperties.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

constexpr int kFingerprintWaitTicks = 25;

using Option = Settings::Option;

// The option is read first: asking the reader costs a call to its daemon.
bool fingerprintChosen() {
    return Settings::shared().option(Option::UseTouchID) && platform::Services::biometrics().isAvailable();
}

void showWindow(MainWindowServices* window) {
    window->unlockSettings();
    window->widget()->setVisible(true);
    SettingsGate::bringForward(window->widget());
}

// The settings' fingerprint request: its answer unlocks, asks for the password instead, or keeps the
// settings closed. A request replaced by a newer way in is invalidated and never answers.
void askFingerprint() {
    if (!SettingsFingerprintRequest::startRequest(Settings::shared().option(Option::CloseWindow))) {
        SettingsGate::showPasswordSheet();
        return;
    }
    SettingsFingerprintRequest* request = AccessProperties::lc2.get();
    QObject::connect(request, &SettingsFingerprintRequest::Unlocked, request, [] {
        if (SettingsGateSheet* sheet = SettingsGateSheet::existingInstance()) {
            sheet->close();
        }
        SettingsGate::unlock();
    });
    QObject::connect(request, &SettingsFingerprintRequest::PasswordRequested, request,
                     [] { SettingsGate::showPasswordSheet(); });
    QObject::connect(request, &SettingsFingerprintRequest::Refused, request, [] {
        if (MainWindowServices* main = mainWindowServices()) {
            main->lockSettings();
            main->widget()->setVisible(false);
        }
    });
    if (AppServices* app = App()) {
        app->waitTicks(kFingerprintWaitTicks);
    }
}

} // namespace

namespace SettingsGate {

QTimer* gateTimer() {
    if (!AccessProperties::gateTimer) {
        auto timer = std::make_shared<QTimer>();
        timer->setObjectName(QStringLiteral("gateTimer"));
        timer->setInterval(Intervals::current().settingsGateMs);
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [gate = timer.get()] {
            gate->stop();
            if (mainWindowServices() != nullptr) {
                askForEntry();
            }
        });
        AccessProperties::gateTimer = std::move(timer);
    }
    return AccessProperties::gateTimer.get();
}

bool isPending() {
    const bool timer = mainWindowServices() != nullptr && gateTimer()->isActive();
    const SettingsGateSheet* sheet = SettingsGateSheet::existingInstance();
    return timer || (sheet != nullptr && sheet->isVisible()) || AccessProperties::lc2 != nullptr;
}

void enter(Way way) {
    MainWindowServices* window = mainWindowServices();
    if (window == nullptr) {
        return;
    }
    QWidget* shown = window->widget();
    if (shown->isVisible()) {
        // A minimised window, or a minimised dialog in front of it, is out of reach but for a way in.
        QWidget* modal = QApplication::activeModalWidget();
        if (shown->isMinimized() || (modal != nullptr && modal->isMinimized())) {
            bringForward(shown);
            if (modal != nullptr) {
                bringForward(modal);
            }
        }
        return;
    }
    if (way == Way::Reopen && !GlobalProperties::LockIsRunning) {
        return;
    }
    if (isPending()) {
        if (SettingsGateSheet* sheet = SettingsGateSheet::existingInstance(); sheet != nullptr && sheet->isVisible()) {
            bringForward(sheet);
        }
        return;
    }
    if (way == Way::HotKey) {
        if (AppServices* app = App()) {
            app->waitTicks(5);
        }
        if (shown->isVisible() || isPending()) {
            return;
        }
    }
    if (AppServices* app = App()) {
        app->setFrontmost(true);
    }
    window->setSettingsLinksEnabled(false);

    const bool password = core::hasMasterPassword();
    bool show = false;
    switch (way) {
    case Way::HotKey:
        show = true;
        break;
    case Way::StatusItem:
        show = !fingerprintChosen();
        break;
    case Way::Reopen:
    case Way::Start:
        show = false;
        break;
    }
    // With a master password nothing of the settings shows before it is given.
    if (show && !password) {
        showWindow(window);
    }
    if (password) {
        gateTimer()->start();
    }
}

void unlock() {
    MainWindowServices* window = mainWindowServices();
    if (window == nullptr) {
        return;
    }
    window->setSettingsLinksEnabled(true);
    showWindow(window);
}

void askForEntry() {
    const MainWindowServices* window = mainWindowServices();
    if (window != nullptr && fingerprintChosen()) {
        askFingerprint();
        return;
    }
    showPasswordSheet();
}

void showPasswordSheet() {
    if (!core::hasMasterPassword()) {
        return;
    }
    SettingsGateSheet* sheet = SettingsGateSheet::instance();
    bringForward(sheet);
    sheet->TextPW()->setFocus();
}

void bringForward(QWidget* window) {
    if (window->isMinimized()) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace SettingsGate

void TrayItem::Event_Action() {
    SettingsGate::enter(SettingsGate::Way::StatusItem);
}
