#include "app/Sentrel.h"

#include "access/SettingsGate.h"
#include "app/MenuBar.h"
#include "app/QtTranslations.h"
#include "core/Intervals.h"
#include "core/Pictures.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "widgets/ButtonKeys.h"
#include "widgets/PageMessage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>

Sentrel::Sentrel(int& argc, char** argv) : QApplication(argc, argv) {
    platform::Services::attach<AppServices>(this);
    // Every window carries it, so that window managers and task bars show Sentrel's own.
    setWindowIcon(applicationIcon());
    ButtonKeys::install(this);
    QtTranslations::install();
}

Sentrel::~Sentrel() {
    platform::Services::detach<AppServices>(this);
}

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
    // The loop sleeps until an event or the timer wakes it: a wait costs no processor time of its own.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}

void Sentrel::waitTicks(int ticks) {
    // The wait ends once more than `ticks` ticks have passed.
    const qint64 perSecond = Intervals::current().ticksPerSecond;
    const qint64 until = (qint64(ticks) + 1) * 1000 / perSecond + 1;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() * perSecond / 1000 <= ticks) {
        DoEvents(qMax<qint64>(1, until - timer.elapsed()));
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
    return MenuBar::instance();
}

void Sentrel::showWarning(const QString& text, Qt::WindowModality modality) {
    PageMessage::show(text, QMessageBox::Warning, modality);
}

void Sentrel::requestQuit() {
    if (MainWindow* window = MainWindow::existingInstance()) {
        window->close();
    } else {
        quit();
    }
}

Sentrel* Sentrel::instance() {
    return qobject_cast<Sentrel*>(QCoreApplication::instance());
}
