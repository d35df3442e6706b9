// The program asked from outside to end: the close the main window would run, whatever protection says.
#include "app/CloseSequence.h"

#include "core/GlobalProperties.h"
#include "core/SettingsStore.h"
#include "mainwindow/Window1.h"
#include "platform/TerminationSignals.h"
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
    // Not quit(): that asks every window to close first, and a window that refuses (the schedule editor,
    // the main window while protection is on) would cancel it. This leaves every event loop, modal ones
    // included, and the program ends.
    QCoreApplication::exit(0);
}

void listenForTerminationSignals(QObject* owner) {
    if (auto* termination = platform::TerminationSignals::install(owner)) {
        QObject::connect(termination, &platform::TerminationSignals::received, owner,
                         [] { closeOnTerminationSignal(); });
    }
}

} // namespace GlobalMethodes
