#pragma once

#include "protection/WorkspaceNotifications.h"

#include <QString>

// The termination observer: takes an unlocked application out of the unlocked list once no process of
// its name runs any more, so the record follows what really runs.
class NSWorkSpaceNotifications1 : public NSNotificationObserverMBS {
public:
    void Event_GotNotification(const NSNotificationMBS& notification) override;

    QString nsappname;
};
