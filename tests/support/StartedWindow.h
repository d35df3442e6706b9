#pragma once

class MainWindow;

// The main window as the program starts it: built and taken through the program's start-up when there is
// none, else the one there is.
MainWindow* startedWindow();
