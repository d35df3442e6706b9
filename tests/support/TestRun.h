#pragma once

// Runs the test program's tests inside the program's own application object, so code that reaches it
// through App() works in tests; the platform (offscreen or xcb) is chosen by the caller beforehand.
int runTests(int argc, char** argv);
