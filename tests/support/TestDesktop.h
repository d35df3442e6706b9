#pragma once

// The desktop every test program runs on, whatever terminal it is started from. A contributor's terminal
// names their display, their session bus and their language; the tests use none of them: a test that needs a
// display or a bus starts its own, and the texts, dates and tools' messages the tests read are in the C
// language. The windows draw with DejaVu, in which their designed sizes were measured, or, for the tests of
// growing to fit that are run once more so (--machine-fonts), with the machine's own fonts.
namespace TestDesktop {

// Sets the environment up before the application object exists, and takes --machine-fonts out of the
// arguments.
void prepare(int& argc, char** argv);

// Whether this run draws with the machine's fonts.
bool machineFonts();

} // namespace TestDesktop
