#include "support/TestChildren.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

#include <signal.h>

QStringList takeMessages() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            texts << box->text();
            delete box;
        }
    }
    return texts;
}

void endProcesses(QList<QProcess*>& processes) {
    for (QProcess* process : processes) {
        // A finished process has id 0, and signalling 0 would reach every process of our group.
        if (process->processId() > 1) {
            ::kill(pid_t(process->processId()), SIGCONT);
        }
        process->kill();
        process->waitForFinished(3000);
        delete process;
    }
    processes.clear();
}
