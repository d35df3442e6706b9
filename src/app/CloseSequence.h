#pragma once

class QObject;

namespace app {

// The program is asked from outside to end (SIGTERM and the like): a pending lock is refused, the
// settings are saved, and the program quits whatever the protection switch says and whatever window is
// open; the login helper starts it again.
void closeOnTerminationSignal();

// Catches the termination requests for the life of `owner` and answers each with closeOnTerminationSignal.
void listenForTerminationSignals(QObject* owner);

} // namespace app
