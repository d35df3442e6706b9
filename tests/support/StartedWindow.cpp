#include "support/StartedWindow.h"

#include "app/StartupSequence.h"
#include "mainwindow/Window1.h"

Window1* startedWindow() {
    if (Window1* window = Window1::existingInstance()) {
        return window;
    }
    Window1* window = Window1::instance();
    StartupSequence::run(*window);
    return window;
}
