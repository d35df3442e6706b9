#pragma once

#include "platform/ProcessControl.h"

#include <QMetaType>
#include <QString>

namespace platform {

// A launch of a watched application, as the workspace tells of its start and of its end.
struct ApplicationLaunch {
    qint64 pid = 0;
    QString name;      // file name of the program the process runs
    QString path;      // the watched entry's path (desktop entry or executable)
    QString entryName; // the process name the watched entry is stored under
    // True when the watcher already stopped the new process itself (SIGSTOP), with the processes it had started
    // by then; whoever handles the launch then resumes or ends it.
    bool held = false;
    // A held start: the process (and its family), whose signals cannot reach a later process of the same number.
    ProcessHandlePtr process;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ApplicationLaunch)
