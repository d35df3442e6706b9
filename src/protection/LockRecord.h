#pragma once

#include "platform/ProcessControl.h"

#include <QString>

// One lock of a protected application, from its start to its outcome. The outcome acts on this process
// even when the shared state has meanwhile moved on to other launches and terminations.
struct LockRecord {
    QString name; // the protected list's name of the application
    qint64 pid = 0;
    QString path; // the application's entry or executable, for its icon
    // The held process itself: every signal of the lock goes through it, so none can reach another
    // process that took over the number after this one ended.
    platform::ProcessHandlePtr process = nullptr;
};
