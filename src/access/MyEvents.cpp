#include "access/MyEvents.h"

#include "access/SettingsGate.h"

void MyEvents::Listen() {
    connect(&CarbonApplicationEvents::instance(), &CarbonApplicationEvents::HotKeyReleased, this,
            &MyEvents::Event_HotKeyReleased, Qt::UniqueConnection);
}

void MyEvents::Event_HotKeyReleased(quint32, int) {
    SettingsGate::enter(SettingsGate::Way::HotKey);
}

CarbonApplicationEvents& CarbonApplicationEvents::instance() {
    static CarbonApplicationEvents events;
    return events;
}
