#include "App.h"

#include "helper/Relauncher.h"

#include "Version.h"

namespace kestrix {

App::App(int& argc, char** argv) : QCoreApplication(argc, argv) {
    setApplicationName(QStringLiteral("kestrix"));
    setApplicationVersion(QString::fromLatin1(Version::kText));
}

void App::Event_Open() {
    Relauncher::initialiseObserver();
}

} // namespace kestrix
