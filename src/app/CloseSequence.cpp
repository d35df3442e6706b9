// Closing the main window is the one way out of the program; switching protection decides whether the
// login helper keeps the program running.
#include "app/CloseSequence.h"

#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "mainwindow/SettingsStore.h"
#include "mainwindow/Window1.h"
#include "platform/LoginItems.h"
#include "platform/Services.h"
#include "protection/MyLAContextMBS.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"

#include <QCoreApplication>

namespace {

// Ends the pending lock on its own process, never on every process of its name.
void terminatePendingLock() {
    if (GlobalProperties::currentblockedApp.isEmpty()) {
        return;
    }
    WindowSpinner* spinner = WindowSpinner::existingInstance();
    if (spinner != nullptr && spinner->lock()) {
        spinner->terminateLock();
        return;
    }
    if (GlobalProperties::lc) {
        Shell().refuseHeld(GlobalProperties::lc->lock);
        GlobalProperties::lc->invalidate();
        GlobalProperties::lc.reset();
    }
}

} // namespace

bool Window1::Event_CancelClose(bool appQuitting) {
    Q_UNUSED(appQuitting);
    terminatePendingLock();
    GlobalProperties::currentblockedApp.clear();
    if (WindowSpinner* spinner = WindowSpinner::existingInstance()) {
        spinner->close();
    }
    if (quitDemo) {
        return false;
    }
    GlobalMethodes::Save_Prefs();
    lockSettings();
    hide();
    App()->DoEvents(500);
    return GlobalProperties::QuenorEnabled;
}

namespace GlobalMethodes {

void closeOnTerminationSignal() {
    terminatePendingLock();
    Shell::refuseAllHeld();
    GlobalProperties::currentblockedApp.clear();
    if (WindowSpinner* spinner = WindowSpinner::existingInstance()) {
        spinner->Event_CancelClose(false);
    }
    if (Window1::existingInstance() != nullptr) {
        GlobalMethodes::Save_Prefs();
    }
    QCoreApplication::quit();
}

} // namespace GlobalMethodes

void Window1::Event_Close() {
    // A launch whose lock had not begun when the program was told to quit may not outlive it stopped.
    Shell::refuseAllHeld();
    QCoreApplication::quit();
}

void Window1::initialiseLaunchOnBoot() {
    platform::LoginItems& items = platform::Services::loginItems();
    const QString helper = QString::fromLatin1(platform::kHelperProgram);
    items.RegisterHelperApp(helper, false);
    items.LoginItemSetEnabled(helper, GlobalProperties::QuenorEnabled);
}
