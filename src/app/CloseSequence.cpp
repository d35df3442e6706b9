// The program asked from outside to end: the close the main window would run, whatever protection says.
#include "app/CloseSequence.h"

#include "core/GlobalProperties.h"
#include "core/SettingsStore.h"
#include "mainwindow/Window1.h"
#include "protection/PendingLock.h"
#include "protection/Shell.h"
#include "protection/WindowSpinner.h"

#include <QCoreApplication>

namespace GlobalMethodes {

void closeOnTerminationSignal() {
    PendingLock::terminate();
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
