#pragma once

#include "platform/ProcessControl.h"

#include <QObject>

#include <memory>

namespace platform {

// Tells when one process ends.
class ProcessExitWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ProcessExitWatcher() override = default;

    // Starts watching `pid`, in place of any process watched before. False when no such process runs (any
    // more); nothing is watched then.
    virtual bool watch(qint64 pid) = 0;
    // The same for the process `handle` holds, which no later process can stand in for.
    virtual bool watch(const ProcessHandlePtr& handle) = 0;

    // Stops watching; no exited() follows for the process watched so far.
    virtual void stop() = 0;

    // The watcher of this desktop.
    static std::unique_ptr<ProcessExitWatcher> create(QObject* parent = nullptr);

signals:
    // The watched process has ended. Emitted once, on the thread the watcher belongs to.
    void exited(qint64 pid);
};

} // namespace platform
