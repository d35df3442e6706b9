#include "app/Sentrel.h"

#include "access/SettingsGate.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

Sentrel::Sentrel(int& argc, char** argv) : QApplication(argc, argv) {}

void Sentrel::Constructor() {}

void Sentrel::Event_Open() {
    // The main window's close handling ends the program explicitly; a window that merely hides must
    // not end it.
    setQuitOnLastWindowClosed(false);
    // Application bundles keep a Frameworks folder to hide; an installed program here has none.
}

bool Sentrel::Event_CancelClose() {
    return false;
}

void Sentrel::Event_NewDocument() {
    SettingsGate::enter(SettingsGate::Way::Reopen);
}

void Sentrel::DoEvents(qint64 ms) {
    if (ms < 0) {
        processEvents(QEventLoop::AllEvents);
        return;
    }
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                      int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void Sentrel::waitTicks(int ticks) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() * 60 / 1000 <= ticks) {
        DoEvents(2);
        QThread::yieldCurrentThread();
    }
}

void Sentrel::setFrontmost(bool front) {
    if (!front) {
        return;
    }
    for (QWidget* window : topLevelWidgets()) {
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}

QMenuBar* Sentrel::mainMenuBar() {
    return MenuBar1::instance();
}

void Sentrel::requestQuit() {
    if (Window1* window = Window1::existingInstance()) {
        window->close();
    } else {
        quit();
    }
}

Sentrel* Sentrel::instance() {
    return qobject_cast<Sentrel*>(QCoreApplication::instance());
}
