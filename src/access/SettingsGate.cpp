#include "access/SettingsGate.h"

#include "access/MyCocoaStatusItemMBS.h"
#include "access/MyLAContextMBS2.h"
#include "access/passwordsheet1.h"
#include "access/passwordsheet2.h"
#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "mainwindow/MasterPassword.h"
#include "mainwindow/Window1.h"
#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

constexpr int kFingerprintWaitTicks = 25;

bool fingerprintChosen(Window1* window) {
    return platform::Services::biometrics().isAvailable() && window->PrefUseTouchID()->isChecked();
}

void showWindow(Window1* window) {
    window->unlockSettings();
    window->setVisible(true);
    SettingsGate::bringForward(window);
}

// The settings' fingerprint request: its answer unlocks, asks for the password instead, or keeps the
// settings closed. A request replaced by a newer way in is invalidated and never answers.
void askFingerprint(Window1* window) {
    if (!MyLAContextMBS2::startRequest(window->PrefCloseWindow()->isChecked())) {
        SettingsGate::showPasswordSheet();
        return;
    }
    MyLAContextMBS2* request = GlobalProperties::lc2.get();
    QObject::connect(request, &MyLAContextMBS2::Unlocked, request, [] {
        if (passwordsheet1* sheet = passwordsheet1::existingInstance()) {
            sheet->close();
        }
        SettingsGate::unlock();
    });
    QObject::connect(request, &MyLAContextMBS2::PasswordRequested, request, [] { SettingsGate::showPasswordSheet(); });
    QObject::connect(request, &MyLAContextMBS2::Refused, request, [] {
        if (Window1* main = Window1::existingInstance()) {
            main->lockSettings();
            main->setVisible(false);
        }
    });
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
    return timer || (sheet != nullptr && sheet->isVisible()) || GlobalProperties::lc2 != nullptr;
}

void enter(Way way) {
    Window1* window = Window1::existingInstance();
    if (window == nullptr) {
        return;
    }
    if (window->isVisible()) {
        // A minimised window, or a minimised dialog in front of it, is out of reach but for a way in.
        QWidget* modal = QApplication::activeModalWidget();
        if (window->isMinimized() || (modal != nullptr && modal->isMinimized())) {
            bringForward(window);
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
        if (passwordsheet1* sheet = passwordsheet1::existingInstance(); sheet != nullptr && sheet->isVisible()) {
            bringForward(sheet);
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
    SettingsGate::bringForward(passwordsheet2::instance());
}

void MyCocoaStatusItemMBS::Event_Action() {
    SettingsGate::enter(SettingsGate::Way::StatusItem);
}
