#pragma once

#include "protection/WorkspaceNotifications.h"

#include <QString>

// The termination observer: takes an unlocked application out of the unlocked list once no process of
// its name runs any more, so the record follows what really runs.
class TerminationObserver : public WorkspaceObserver {
public:
    void Event_GotNotification(const WorkspaceNotification& notification) override;

    QString nsappname;
};
