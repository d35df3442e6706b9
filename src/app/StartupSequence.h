#pragma once

class MainWindow;

namespace StartupSequence {

// The program's start-up, run once for the main window: the window opens, the stores are read, protection
// goes live, and the window shows, or stays locked while protection is on.
void run(MainWindow& window);

} // namespace StartupSequence

namespace app {

// Marks start-up as complete; from then on re-opening the program leads to the settings gate.
void itisrunning();

} // namespace app
