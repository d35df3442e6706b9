#include "app/ProgramEntry.h"

#include "app/CloseSequence.h"
#include "app/MenuBar.h"
#include "app/Sentrel.h"
#include "app/StartupSequence.h"
#include "core/FileTypes.h"
#include "app/SharedState.h"
#include "mainwindow/MainWindow.h"
#include "platform/InstanceGuard.h"
#include "platform/ProcessLimits.h"

#include "Version.h"

#include <QTimer>

#include <memory>

namespace ProgramEntry {

namespace {
const char* const kInstanceName = "sentrel";
}

int _Main(int& argc, char** argv) {
    platform::ProcessLimits::raiseOpenFileLimit();
    _EarlyStartup(argc, argv);
    std::unique_ptr<Sentrel> app(Sentrel::instance());

    // A second start hands over to the running program, which opens its settings, and leaves.
    auto* guard = new platform::InstanceGuard(QString::fromLatin1(kInstanceName), Sentrel::instance());
    if (!guard->claim()) {
        return 0;
    }
    QObject::connect(guard, &platform::InstanceGuard::reopenRequested, Sentrel::instance(),
                     &Sentrel::Event_NewDocument);
    app::listenForTerminationSignals(Sentrel::instance());

    _LateStartup();
    QTimer::singleShot(0, Sentrel::instance(), &Sentrel::Event_Open);
    const int code = Sentrel::instance()->exec();
    // The shared state holds Qt objects: let them go while the application object still exists.
    SharedState::resetAll();
    delete MainWindow::existingInstance();
    return code;
}

void _EarlyStartup(int& argc, char** argv) {
    // High-DPI scaling is always on in Qt 6, and colours follow the desktop's palette at paint time.
    _InitFileTypes();
    _NewAppInstance(argc, argv);
}

void _InitFileTypes() {
    FileTypes::_Initialize();
}

void _NewAppInstance(int& argc, char** argv) {
    auto* app = new Sentrel(argc, argv);
    app->ShortVersion = QString::fromLatin1(Version::kText);
    app->setApplicationName(QStringLiteral("Sentrel"));
    app->setApplicationVersion(app->ShortVersion);
    app->setApplicationDisplayName(QStringLiteral("Sentrel!"));
    app->setDesktopFileName(QStringLiteral("sentrel"));
    MenuBar::instance();
}

void _LateStartup() {
    _MakeDefaultView();
}

void _MakeDefaultView() {
    StartupSequence::run(*MainWindow::instance());
}

} // namespace ProgramEntry
