#include "support/ProgramHome.h"
#include "support/TestDesktop.h"
#include "support/TestRun.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv) {
    TestDesktop::prepare(argc, argv);
    const ProgramHome home;
    useOffscreenDesktopScreen(home.path());
    return runTests(argc, argv);
}
