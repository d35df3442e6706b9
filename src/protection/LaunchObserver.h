#pragma once

#include "protection/LockRecord.h"
#include "protection/HeldLaunches.h"
#include "protection/WorkspaceNotifications.h"

#include <QString>

// The launch observer: every application start passes here. A protected start that no schedule allows
// is stopped and waits behind the lock window; a protected start while a lock is pending is ended.
class LaunchObserver : public WorkspaceObserver {
public:
    void Event_GotNotification(const WorkspaceNotification& notification) override;

    QString nsappname;

private:
    void whileBusy(const LockRecord& launch, bool held);
    void examine(LockRecord lock, bool held);
    // Lets a start that the watcher held run on.
    void release(const LockRecord& launch, bool held);
};
