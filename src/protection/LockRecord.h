#pragma once

#include <QString>

// One lock of a protected application, from its start to its outcome. The outcome acts on this process
// even when the shared state has meanwhile moved on to other launches and terminations.
struct LockRecord {
    QString name; // the process name, as matched against the protected list
    qint64 pid = 0;
    QString path; // the application's entry or executable, for its icon
};
