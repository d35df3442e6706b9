#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QString>

namespace kestrix {

class MainProgramObserver;

// Finds the running main program, watches it, and starts it again whenever it ends.
namespace Relauncher {

struct Config {
    // The main program's executable.
    QString mainProgram;
    // After a launch whose process is not listed as the main program, the helper looks again at most this
    // many times. Its pauses are in Intervals.
    int lookUpAttempts = 5;
};

// As installed: the main program is "sentrel" in the helper's own folder.
Config defaultConfig();
// In place of the default configuration, from the next look-up on.
void setConfig(const Config& config);

// The result of the last look-up of the main program.
extern QList<platform::ProcessInfo> runningApp;
// The observer of the instance being watched; none while nothing is watched.
extern MainProgramObserver* n;

// Finds the running main program and watches it, launching it first when it is not running. When it cannot
// be launched, or is not seen running after the allowed look-ups, nothing is watched any more.
void initialiseObserver();

// Starts the main program. True when it was started.
bool launchMainApp();

// The watched instance has ended: start the main program again, after the back-off pause when it ended soon
// after its start.
void mainAppTerminated();

// Stops watching, drops any pending look-up or launch, forgets the pauses and the configuration.
void reset();

} // namespace Relauncher
} // namespace kestrix
