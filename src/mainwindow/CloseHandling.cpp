// Closing the main window is the one way out of the program; switching protection decides whether the
// login helper keeps the program running.
#include "mainwindow/Window1.h"

#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "core/SettingsStore.h"
#include "platform/LoginItems.h"
#include "platform/Services.h"
#include "protection/PendingLock.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"

#include <QCoreApplication>

bool Window1::Event_CancelClose(bool appQuitting) {
    Q_UNUSED(appQuitting);
    PendingLock::terminate();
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
