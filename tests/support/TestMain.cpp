#include "support/ProgramHome.h"
#include "support/TestRun.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv) {
    const ProgramHome home;
    useOffscreenDesktopScreen(home.path());
    return runTests(argc, argv);
}
