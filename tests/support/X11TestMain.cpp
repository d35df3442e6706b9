// The main of test programs that need a real X display: a private Xvfb and a private session bus of their
// own, started before the application object and ended by pid when the tests are done.
#include "support/ProgramHome.h"
#include "support/TestDesktop.h"
#include "support/TestRun.h"
#include "support/X11Session.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv) {
    TestDesktop::prepare(argc, argv);
    // Made first, so the display and the bus use it too, and removed last.
    const ProgramHome home;
    X11Session session;
    if (!session.start()) {
        // Without Xvfb there is nothing to test against; every test skips itself.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return runTests(argc, argv);
}
