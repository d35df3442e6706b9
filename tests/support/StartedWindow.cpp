#include "support/StartedWindow.h"

#include "app/StartupSequence.h"
#include "mainwindow/MainWindow.h"

MainWindow* startedWindow() {
    if (MainWindow* window = MainWindow::existingInstance()) {
        return window;
    }
    MainWindow* window = MainWindow::instance();
    StartupSequence::run(*window);
    return window;
}
