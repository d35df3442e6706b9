// The program asked from outside to end: the close the main window would run, whatever protection says.
#include "app/CloseSequence.h"

#include "mainwindow/MainWindow.h"
#include "platform/TerminationSignals.h"

#include <QObject>

namespace app {

void closeOnTerminationSignal() {
    MainWindow::closeNow();
}

void listenForTerminationSignals(QObject* owner) {
    if (auto* termination = platform::TerminationSignals::install(owner)) {
        QObject::connect(termination, &platform::TerminationSignals::received, owner,
                         [] { closeOnTerminationSignal(); });
    }
}

} // namespace app
