#pragma once

#include <QCoreApplication>

namespace kestrix {

// The helper's application object: no window, no menu; it only keeps the main program running.
class App : public QCoreApplication {
    Q_OBJECT

public:
    App(int& argc, char** argv);

    // Raised once the event loop runs.
    void Event_Open();
};

} // namespace kestrix
