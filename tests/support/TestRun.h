#pragma once

#include <QString>

// Runs the test program's tests inside the program's own application object, so code that reaches it
// through App() works in tests; the platform (offscreen or xcb) is chosen by the caller beforehand.
int runTests(int argc, char** argv);

// Qt's offscreen platform has a screen of 800x600, smaller than the main window's design: the tests lay
// their windows out on a screen of a common desktop's size instead (its description is kept in `folder`),
// unless the platform was chosen with options of its own.
void useOffscreenDesktopScreen(const QString& folder);
