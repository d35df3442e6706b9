#include "App.h"

#include "helper/Module1.h"

namespace kestrix {

App::App(int& argc, char** argv) : QCoreApplication(argc, argv) {
    setApplicationName(QStringLiteral("kestrix"));
    setApplicationVersion(QStringLiteral("1.4.1"));
}

void App::Event_Open() {
    Module1::initialiseObserver();
}

} // namespace kestrix
