// Closing the main window is the one way out of the program; switching protection decides whether the
// login helper keeps the program running.
#include "mainwindow/MainWindow.h"

#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "core/SettingsStore.h"
#include "platform/LoginItems.h"
#include "platform/Services.h"
#include "protection/PendingLock.h"
#include "protection/HeldLaunches.h"
#include "protection/LockWindow.h"

#include <QCoreApplication>

namespace {

// The steps every way out takes first, in this order: the pending lock's process is ended, the lock window
// hidden, and the settings saved, except when the first-run window quits (or no main window holds them yet),
// or when they are the defaults that stand in for settings that could not be read and nobody changed: saving
// those would switch protection off for the next start.
void beginClose() {
    PendingLock::terminate();
    GlobalProperties::currentblockedApp.clear();
    if (LockWindow* spinner = LockWindow::existingInstance()) {
        spinner->close();
    }
    const MainWindow* window = MainWindow::existingInstance();
    if (window != nullptr && !window->quitDemo && !core::settingsLeftUnread()) {
        core::Save_Prefs();
    }
}

// The steps every way out takes last, once the program is to end: a launch whose lock had not begun may not
// outlive it stopped.
void refuseHeldLaunches() {
    HeldLaunches::refuseAllHeld();
}

} // namespace

bool MainWindow::Event_CancelClose(bool appQuitting) {
    Q_UNUSED(appQuitting);
    beginClose();
    if (quitDemo) {
        return false;
    }
    lockSettings();
    hide();
    App()->DoEvents(500);
    return GlobalProperties::protectionEnabled;
}

void MainWindow::Event_Close() {
    refuseHeldLaunches();
    QCoreApplication::quit();
}

void MainWindow::closeNow() {
    beginClose();
    refuseHeldLaunches();
    // Not quit(): that asks every window to close first, and a window that refuses (the schedule editor,
    // the main window while protection is on) would cancel it. This leaves every event loop, modal ones
    // included, and the program ends.
    QCoreApplication::exit(0);
}

void MainWindow::initialiseLaunchOnBoot() {
    platform::LoginItems& items = platform::Services::loginItems();
    const QString helper = QString::fromLatin1(platform::kHelperProgram);
    items.RegisterHelperApp(helper, false);
    items.LoginItemSetEnabled(helper, GlobalProperties::protectionEnabled);
}
