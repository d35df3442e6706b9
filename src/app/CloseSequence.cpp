// The program asked from outside to end: the close the main window would run, whatever protection says.
#include "app/CloseSequence.h"

#include "mainwindow/Window1.h"
#include "platform/TerminationSignals.h"

#include <QObject>

namespace GlobalMethodes {

void closeOnTerminationSignal() {
    Window1::closeNow();
}

void listenForTerminationSignals(QObject* owner) {
    if (auto* termination = platform::TerminationSignals::install(owner)) {
        QObject::connect(termination, &platform::TerminationSignals::received, owner,
                         [] { closeOnTerminationSignal(); });
    }
}

} // namespace GlobalMethodes
